#include "runtime/rtmath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "tests/child.h"
#include "tests/support.h"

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

const math_case MATH_CASES[] = {
    {"sin_ordinary", [] { return rt_sin(0.5); }, std::sin(0.5), ""},
    {"sin_below_2_31", [] { return rt_sin(0x1p31 - 1); }, std::sin(0x1p31 - 1), ""},
    {"sin_2_31", [] { return rt_sin(0x1p31); }, 0.0, "sin: TLOSS error\r\n"},
    {"sin_minus_1e12", [] { return rt_sin(-1e12); }, 0.0, "sin: TLOSS error\r\n"},
    {"sin_infinity", [] { return rt_sin(INF); }, 0.0, "sin: TLOSS error\r\n"},
    {"log10_ordinary", [] { return rt_log10(1000); }, 3.0, ""},
    {"log10_zero", [] { return rt_log10(0.0); }, -DBL_MAX, "log10: SING error\r\n"},
    {"log10_denormal", [] { return rt_log10(1e-310); }, -DBL_MAX, "log10: SING error\r\n"},
    {"log10_negative", [] { return rt_log10(-2); }, -DBL_MAX, "log10: DOMAIN error\r\n"},
    {"log10_minus_inf", [] { return rt_log10(-INF); }, -DBL_MAX, "log10: DOMAIN error\r\n"},
    {"log10_inf", [] { return rt_log10(INF); }, DBL_MAX, ""},
    {"pow_ordinary", [] { return rt_pow(10, -3); }, std::pow(10.0, -3), ""},
    {"pow_negative_whole", [] { return rt_pow(-2, 3); }, -8.0, ""},
    {"pow_negative_fraction", [] { return rt_pow(-2, 0.5); }, 0.0, "pow: DOMAIN error\r\n"},
    {"pow_zero_zero", [] { return rt_pow(0, 0); }, 0.0, "pow: DOMAIN error\r\n"},
    {"pow_zero_negative", [] { return rt_pow(0, -1); }, 0.0, "pow: DOMAIN error\r\n"},
    {"pow_beyond", [] { return rt_pow(10, 400); }, DBL_MAX, ""},
    {"pow_beyond_negative", [] { return rt_pow(-10, 401); }, -DBL_MAX, ""},
    {"pow_below", [] { return rt_pow(10, -400); }, 0.0, ""},
    {"pow_denormal", [] { return rt_pow(2, -1074); }, 4.9406564584124654e-324, ""},
};

class math_report : public testing::TestWithParam<math_case> {};

TEST_P(math_report, value_and_report) {
    const math_case& c = GetParam();
    console_capture console;
    double got = c.call();
    EXPECT_EQ(c.want, got);
    EXPECT_EQ(c.report, console.err());
}

INSTANTIATE_TEST_SUITE_P(table, math_report, testing::ValuesIn(MATH_CASES), CASE_NAME);

}  // namespace
