#include <gtest/gtest.h>

#include <limits>

#include "prompt/prompt.h"
#include "tests/support.h"

namespace {

struct ndec_case {
    held value;
    const char* fmt;
    int want;
};

const ndec_case NDEC_CASES[] = {
    {hold(0.75), "lf", 2},
    {hold(1.5), "lf", 1},
    {hold(1.0 / 3), "lf", 9},
    {hold(1e-10), "lf", 0},
    {hold(1e-9), "lf", 9},
    {hold(0.123456789012), "lf", 8},
    {hold(0.1f), "f", 1},
    {hold(0.1), "lf", 1},
    {hold(static_cast<double>(0.1f)), "lf", 9},
    {hold(3.1415927f), "f", 7},
    {hold(12345.678901234), "lg", NDEC_MAX},
    {hold(1234.5), "le", 4},
    {hold(1e6), "lg", 0},
    {hold(std::numeric_limits<double>::infinity()), "lf", NDEC_MAX},
    {hold(3.4028235e38f), "e", 7},  // the largest float, no trap on the way
    {hold(1e300), "lf", NDEC_MAX},  // a whole part of 80 characters or more: no count
    {hold(1e79), "lf", NDEC_MAX},
    {hold(-1e78), "lf", NDEC_MAX},  // 79 digits and the sign
    {hold(1e78), "lf", 0},          // 79 digits
};

TEST(ndec, fewest_decimals_table) {
    for (const ndec_case& c : NDEC_CASES)
        EXPECT_EQ(c.want, ndec(c.value.bytes, c.fmt)) << c.fmt;
}

}  // namespace
