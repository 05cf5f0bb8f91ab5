#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "prompt/divpow10.h"
#include "prompt/prompt.h"
#include "runtime/fmt/format.h"
#include "runtime/fp/fpenv.h"
#include "runtime/num/realscan.h"
#include "tests/support/support.h"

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
    // whole numbers under f: 16 significant digits read back without decimals, 17 do not
    {hold(9999999999999998.0), "lf", 0},
    {hold(-1234567.0), "lF", 0},
    {hold(16777216.0f), "f", 0},
    {hold(12345678901234568.0), "lf", NDEC_MAX},
    {hold(2251799813685248.5), "lf", NDEC_MAX},  // not whole: its half is past the 16th digit
    {hold(-0.0), "lf", 0},
    // where the digits alone cannot tell: the text's distance from the 16-digit form lies
    // within a few units of the tolerance, and only its exact read-back decides. 1e293's
    // form is 9.999999999999999e292, one unit from the text 1e+293, which reads back as
    // the value itself.
    {hold(0x1.40aabc6c32a38p+973), "le", 0},
    {hold(0x1.40aabc6c32a38p+973), "lg", 0},
    {hold(0x1.65ea866c76cfap+295), "le", 1},
    {hold(0x1.65ea866c76cfap+295), "lg", 2},
    {hold(0x1.7c3d7058b7a7bp+235), "le", 3},
    {hold(0x1.7c3d7058b7a7bp+235), "lg", 4},
    // 8.4 or so, about NDEC_EPS from a short decimal
    {hold(-0x1.0ca38327f0bd7p+3), "lf", 9},
    {hold(0x1.2e7ef9dbac414p+3), "lf", 9},
    {hold(0x1.262268094b24cp+3), "le", 9},
    {hold(-0x1.0872b0214e0cp+3), "lg", NDEC_MAX},
    {hold(0x1.93dd97b1733b4p-4), "lg", 3},
    // a form ending in a run of zeros past the tolerance's place (7 - e of them or more)
    // takes the first count that shows the digits in front of the run; one run shorter
    // goes through the trials
    {hold(1.23456789), "lf", 8},       // e 0, a run of 7
    {hold(1.234567891), "lf", 9},      // a run of 6
    {hold(123456.78), "lf", 2},        // e 5, a run of 8
    {hold(123456.78901234), "lf", 8},  // a run of 2, the least at e 5
    {hold(123456.789012345), "lf", 9},
    {hold(123456.78901234), "le", NDEC_MAX},  // 14 digits: no count shows them
    {hold(123456.78901234), "lg", NDEC_MAX},
    {hold(1234567.5), "lf", 1},  // e 6: the tolerance is one unit, the trials decide
    {hold(0.001234), "lf", 6},
    {hold(-0.001234), "le", 3},
    {hold(0.001234), "lg", 4},
    {hold(5.0), "lg", 0},  // one digit: the count 0 shows it
    {hold(50000.0), "le", 0},
    {hold(-250000.0), "lg", 2},
};

TEST(ndec, fewest_decimals_table) {
    for (const ndec_case& c : NDEC_CASES)
        EXPECT_EQ(c.want, ndec(static_cast<const void*>(c.value.bytes), c.fmt)) << c.fmt;
}

// ndec against its definition, the first count whose text (the runtime's own rendering)
// reads back (the runtime's own scan) within NDEC_EPS, for short decimals of every
// exponent from -9 to 6 whose forms end in runs of zeros on both sides of 7 - e, under
// each letter.
int by_definition(double v, char letter) {
    rt_fpcall fp;
    for (int n = 0; n < NDEC_MAX; ++n) {
        char form[8] = {'%', '.', static_cast<char>('0' + n), 'l', letter, 0};
        char text[600];
        rt_snprintf(text, sizeof text, form, rt_real(v));
        double back;
        const char* end;
        rt_strtoreal(text, &back, &end);
        if (std::fabs(v - back) < NDEC_EPS) return n;
    }
    return NDEC_MAX;
}

TEST(ndec, runs_of_zeros_against_the_definition) {
    for (int e = -9; e <= 6; ++e)
        for (int digits = 1; digits <= 16; ++digits)
            for (long long lead : {1LL, 7LL, 9LL}) {
                // lead, then digits - 1 more, the last of them 1: a run of 16 - digits
                long long m = lead;
                for (int i = 1; i < digits; ++i)
                    m = m * 10 + (i + 1 == digits ? 1 : (i * 7) % 10);
                char text[64];
                std::snprintf(text, sizeof text, "%lldE%d", m, e - digits + 1);
                double v = std::strtod(text, nullptr);
                for (char letter : {'f', 'e', 'g'}) {
                    const char code[] = {'l', letter, 0};
                    EXPECT_EQ(by_definition(v, letter), ndec(static_cast<const void*>(&v), code))
                        << text << ' ' << code;
                }
            }
}

// The division by a power of ten where it is closest to going wrong: at k * 10^j - 1, the
// most behind the point, and at k * 10^j, for the least and the largest k whose dividends
// lie below the limit and random ones between; the error grows with the dividend.
TEST(ndec, division_by_a_power_of_ten_at_its_boundaries) {
    constexpr std::uint64_t EDGE = 100000;
    std::uint64_t x = 0x2545F4914F6CDD1Dull;
    for (int j = 1; j <= NDEC_DIV_MAX; ++j) {
        std::uint64_t p = NDEC_TEN[j];
        std::uint64_t top = (NDEC_DIV_LIMIT - 1) / p;  // the largest k with k * p in range
        auto check = [&](std::uint64_t k) {
            for (std::uint64_t m : {k * p - 1, k * p})
                if (m < NDEC_DIV_LIMIT) {
                    ASSERT_EQ(m / p, ndec_divpow10(m, j)) << m << " / 10^" << j;
                }
        };
        for (std::uint64_t k = 1; k <= top && k <= EDGE; ++k)
            check(k);
        for (std::uint64_t k = top > EDGE ? top - EDGE : 1; k <= top + 1; ++k)
            check(k);
        for (std::uint64_t i = 0; i < EDGE; ++i)
            check(1 + next(&x) % top);
    }
}

}  // namespace
