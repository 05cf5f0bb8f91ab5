// The powers of ten and the steps of the logarithm of the engineering notation stage.
#include "prompt/eng.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "prompt/engten.h"
#include "runtime/fpenv.h"
#include "runtime/realscan.h"

#ifdef SINEBAR_HAVE_MPFR
#include <mpfr.h>
#endif

namespace {

std::uint64_t bits(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

// Each power is the double nearest 10^k as the scanner reads it: the correctly rounded
// pow(10, k).
TEST(eng_ten, each_power_is_the_nearest_double) {
    for (int k = ENG_TEN_MIN; k <= ENG_TEN_MAX; ++k)
        EXPECT_EQ(bits(rt_decimal(1, k, false)), bits(eng_ten(k))) << "10^" << k;
}

// 10^23 lies exactly half way between two doubles and takes the even one, below it;
// 10^210 lies 0.0008 of a unit below the half-way point and takes the one below.
TEST(eng_ten, ties_to_even_and_the_nearest) {
    EXPECT_EQ(bits(0x1.52d02c7e14af6p+76), bits(eng_ten(23)));
    EXPECT_EQ(bits(0x1.8557f31326bbbp+697), bits(eng_ten(210)));
    EXPECT_EQ(bits(1e22), bits(eng_ten(22)));  // exact
}

// The steps are those of the correctly rounded log10, found by MPFR apart from the
// generator's decimal logarithm: at each step the logarithm rounds to k, one double below
// it rounds below k.
TEST(eng_ten, log_steps_are_where_the_correctly_rounded_log10_steps) {
#ifdef SINEBAR_HAVE_MPFR
    // MPFR raises floating-point flags inside; the tests run with the traps of the program.
    rt_fpsave save;
    rt_fphold(&save);
    mpfr_t x, y;
    mpfr_inits2(53, x, y, static_cast<mpfr_ptr>(nullptr));
    auto log10_rounded = [&](double a) {
        mpfr_set_d(x, a, MPFR_RNDN);  // exact
        mpfr_log10(y, x, MPFR_RNDN);  // correctly rounded to a double's 53 bits
        return mpfr_get_d(y, MPFR_RNDN);
    };
    for (int k = ENG_TEN_MIN + 1; k <= ENG_TEN_MAX; ++k) {
        double step = eng_log_step(k);
        double below = std::bit_cast<double>(bits(step) - 1);
        EXPECT_GE(log10_rounded(step), k) << "10^" << k;
        EXPECT_LT(log10_rounded(below), k) << "10^" << k;
    }
    mpfr_clears(x, y, static_cast<mpfr_ptr>(nullptr));
    rt_fpresume(&save);
#else
    GTEST_SKIP() << "MPFR not installed";
#endif
}

// The mantissa laid out from its 16-digit form: one division, the rounding half away from
// zero on the next digit and its carry, the point, and the one comma of a four-digit whole
// part; nothing written behind it.
struct mantissa_case {
    std::uint64_t m;
    int e;
    bool neg;
    int dec;
    const char* want;
};

const mantissa_case MANTISSA_CASES[] = {
    {0, 0, false, 0, "0"},
    {1000000000000000, 0, false, 0, "1"},
    {1500000000000000, 0, false, 1, "1.5"},
    {1500000000000000, 0, true, 1, "-1.5"},
    {4999999999999999, 0, false, 0, "5"},      // the next digit 9
    {4449999999999999, 1, false, 0, "44"},     // the next digit 4: no rounding twice
    {1234500000000000, 3, false, 0, "1,235"},  // half away from zero
    {1000000000000000, 3, true, 2, "-1,000.00"},
    {9995000000000000, 1, false, 2, "99.95"},
    {9995000000000000, 1, false, 1, "100.0"},  // the carry lengthens the whole part
    {9999999999999999, 2, false, 0, "1,000"},  // and gives it its comma
    {9999999999999999, 2, true, NDEC_MAX, "-1,000.0000000000"},
    {1234567890123456, 3, false, NDEC_MAX, "1,234.5678901235"},  // 14 digits kept
    {1234567890123449, 3, false, NDEC_MAX, "1,234.5678901234"},
    {1000000000000001, 3, false, NDEC_MAX, "1,000.0000000000"},
};

TEST(eng_mantissa, table) {
    for (const mantissa_case& c : MANTISSA_CASES) {
        char buf[32];
        std::memset(buf, '#', sizeof buf);
        char* end = eng_mantissa(buf, rt_digits{c.e, c.m}, c.neg, c.dec);
        auto n = static_cast<std::size_t>(end - buf);
        EXPECT_EQ(std::string(c.want), std::string(buf, n)) << c.m << " at " << c.e;
        for (std::size_t i = n; i < sizeof buf; ++i)
            EXPECT_EQ('#', buf[i]) << c.want;
    }
}

}  // namespace
