// The powers of ten and the steps of the logarithm of the engineering notation stage.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "prompt/engten.h"
#include "runtime/fp/fpenv.h"
#include "runtime/num/realscan.h"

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

}  // namespace
