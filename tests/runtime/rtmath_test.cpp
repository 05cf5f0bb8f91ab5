/*
 * Checks rt_sin on ordinary and huge arguments, one test per table row, comparing both the
 * returned double and the captured error text.
 */
#include "runtime/num/rtmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/child.h"
#include "tests/support/support.h"

namespace {

struct math_case {
    const char* name;
    double (*call)();
    double want;
    const char* report;
};

void PrintTo(const math_case& c, std::ostream* os) {
    *os << c.name;
}

const double INF = HUGE_VAL;

// The rows close in on 2^31: 2147483647 still has a sine and an empty report, while 2^31 itself
// expects 0 and the message.
const math_case MATH_CASES[] = {
    {"sin_ordinary", [] { return rt_sin(0.5); }, 0x1.eaee8744b05fp-2, ""},
    {"sin_below_2_31", [] { return rt_sin(0x1p31 - 1); }, -0x1.732843415986p-1, ""},
    {"sin_2_31", [] { return rt_sin(0x1p31); }, 0.0, "sin: TLOSS error\r\n"},
    {"sin_minus_1e12", [] { return rt_sin(-1e12); }, 0.0, "sin: TLOSS error\r\n"},
    {"sin_minus_2_31", [] { return rt_sin(-0x1p31); }, 0.0, "sin: TLOSS error\r\n"},
    {"sin_infinity", [] { return rt_sin(INF); }, 0.0, "sin: TLOSS error\r\n"},
    {"sin_minus_infinity", [] { return rt_sin(-INF); }, 0.0, "sin: TLOSS error\r\n"},
};

class math_report : public testing::TestWithParam<math_case> {};

TEST_P(math_report, value_and_report) {
    const math_case& c = GetParam();
    // Made before the call, so that the report is written while the capture stands.
    console_capture console;
    double got = c.call();
    // Compared without tolerance, though a zero of either sign equals 0.0.
    EXPECT_EQ(c.want, got);
    EXPECT_EQ(c.report, console.err());
}

INSTANTIATE_TEST_SUITE_P(table, math_report, testing::ValuesIn(MATH_CASES), CASE_NAME);

}  // namespace
