// The runtime's sine: the double nearest to the true sine. Known values and the agreement
// of its two stages on every target; against MPFR's correctly rounded sine where MPFR is
// installed, on random arguments of every magnitude below 2^31, next to multiples of
// pi/2, and on the arguments whose fast stage cannot decide the rounding.
#include "runtime/num/sine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#ifdef SINEBAR_HAVE_MPFR
#include <mpfr.h>
#endif

#include "runtime/fp/fpenv.h"
#include "tests/support/support.h"

namespace {

std::uint64_t bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

struct sine_case {
    const char* name;
    double x;
    double want;  // as MPFR rounds it
};

void PrintTo(const sine_case& c, std::ostream* os) {
    *os << c.name;
}

const sine_case SINE_CASES[] = {
    // glibc 2.36 on x86-64 gives -0x1.69bda34a8e2acp-3
    {"glibc_off_by_one", -0x1.7b655466bb32p+1, -0x1.69bda34a8e2adp-3},
    {"half", 0.5, 0x1.eaee8744b05fp-2},
    {"below_three_quarters", 0x1.7ffffffffffffp-1, 0x1.5cffc16bf8f0dp-1},
    {"three_quarters", 0.75, 0x1.5cffc16bf8f0dp-1},
    {"pi", 0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53},
    {"half_pi", 0x1.921fb54442d18p+0, 1.0},
    {"minus_half_pi", -0x1.921fb54442d18p+0, -1.0},
    {"two_pi", 0x1.921fb54442d18p+2, -0x1.1a62633145c07p-52},
    {"pi_times_2_29", 0x1.921fb54442d18p+30, -0x1.1a62633145c03p-24},
    {"355", 355.0, -0x1.f9bd0307d1de3p-16},
    // the closest of all to a multiple of pi/2, and twice it, closest to a multiple of pi
    {"closest_to_half_turns", 0x1.6c6cbc45dc8dep+5, 1.0},
    {"closest_to_turns", 0x1.6c6cbc45dc8dep+6, -0x1.6d61b58c99c43p-60},
    {"1e9", 1e9, 0x1.1778cae83c69bp-1},
    {"below_2_31", 0x1.fffffffffffffp+30, -0x1.f14f9325a7175p-1},
    {"2_31_minus_1", 0x1p31 - 1, -0x1.732843415986p-1},
    {"small_negative", -1e-5, -0x1.4f8b588e1e8a2p-17},
    {"2_minus_25", 0x1p-25, 0x1.fffffffffffffp-26},  // the first below x itself
    {"2_minus_26", 0x1p-26, 0x1p-26},
    {"below_2_minus_26", 0x1.fffffffffffffp-27, 0x1.fffffffffffffp-27},
    {"least_denormal", -0x1p-1074, -0x1p-1074},
    {"zero", 0.0, 0.0},
    {"minus_zero", -0.0, -0.0},
};

class sine_value : public testing::TestWithParam<sine_case> {};

TEST_P(sine_value, is_the_nearest_double) {
    const sine_case& c = GetParam();
    EXPECT_EQ(bits(c.want), bits(rt_sine(c.x))) << std::hexfloat << rt_sine(c.x);
    EXPECT_EQ(bits(c.want), bits(rt_sineaccurate(c.x))) << std::hexfloat << rt_sineaccurate(c.x);
    double fast;
    if (rt_sinefast(c.x, &fast)) {
        EXPECT_EQ(bits(c.want), bits(fast)) << std::hexfloat << fast;
    }
}

INSTANTIATE_TEST_SUITE_P(table, sine_value, testing::ValuesIn(SINE_CASES), CASE_NAME);

// A random double of magnitude in [2^lo, 2^hi), either sign; below 2^-1022 a denormal.
double random_argument(std::uint64_t* state, int lo, int hi) {
    std::uint64_t r = next(state);
    int e = lo + static_cast<int>(next(state) % static_cast<unsigned>(hi - lo));
    std::uint64_t sign = r & 0x8000000000000000ull, mant = r & 0x000FFFFFFFFFFFFFull;
    if (e < -1022) return std::bit_cast<double>(sign | (mant | 1ull << 52) >> (-1022 - e));
    return std::bit_cast<double>(sign | mant | static_cast<std::uint64_t>(1023 + e) << 52);
}

// On every target: the fast stage, where it decides, gives what the accurate one gives,
// and the sine is odd.
TEST(sine, stages_agree_and_the_sine_is_odd) {
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    int undecided = 0;
    for (std::uint64_t i = 0; i < rounds(100000); ++i) {
        double x = random_argument(&state, -27, 31);
        double fast, s = rt_sine(x);
        if (rt_sinefast(x, &fast)) {
            ASSERT_EQ(bits(rt_sineaccurate(x)), bits(fast)) << std::hexfloat << x;
        } else {
            ++undecided;
        }
        ASSERT_EQ(bits(-s), bits(rt_sine(-x))) << std::hexfloat << x;
    }
    EXPECT_GT(undecided, 0) << "the accurate stage was never needed";
}

#ifdef SINEBAR_HAVE_MPFR

// MPFR raises floating-point flags inside; the tests run with the traps of the program.
double mpfr_sine(double x) {
    rt_fpsave save;
    rt_fphold(&save);
    mpfr_t a, s;
    mpfr_init2(a, 53);
    mpfr_init2(s, 53);
    mpfr_set_d(a, x, MPFR_RNDN);
    mpfr_sin(s, a, MPFR_RNDN);
    double r = mpfr_get_d(s, MPFR_RNDN);
    mpfr_clears(a, s, nullptr);
    rt_fpresume(&save);
    return r;
}

// A band of arguments: binary exponents in [lo, hi), or (near) the doubles next to the
// multiples k pi/2 for k below 2^near.
struct band {
    const char* name;
    int lo, hi;
    int near;
    std::uint64_t count;
};

void PrintTo(const band& b, std::ostream* os) {
    *os << b.name;
}

const band BANDS[] = {
    {"tiny", -1074, -26, 0, 100000},
    {"below_2_minus_16", -26, -16, 0, 300000},
    {"below_2_minus_6", -16, -6, 0, 300000},
    {"below_1", -6, 0, 0, 400000},
    {"below_2_4", 0, 4, 0, 500000},
    {"below_2_12", 4, 12, 0, 400000},
    {"below_2_20", 12, 20, 0, 400000},
    {"below_2_31", 20, 31, 0, 500000},
    {"near_multiples_of_half_pi", 0, 0, 30, 300000},
};

// The double nearest to k pi/2, moved by d units in the last place.
double near_multiple(std::uint64_t k, int d) {
    rt_fpsave save;
    rt_fphold(&save);
    mpfr_t m;
    mpfr_init2(m, 200);
    mpfr_const_pi(m, MPFR_RNDN);
    mpfr_mul_ui(m, m, static_cast<unsigned long>(k), MPFR_RNDN);
    mpfr_div_2ui(m, m, 1, MPFR_RNDN);
    double x = mpfr_get_d(m, MPFR_RNDN);
    mpfr_clear(m);
    rt_fpresume(&save);
    return std::bit_cast<double>(bits(x) + static_cast<std::uint64_t>(d));
}

class sine_mpfr : public testing::TestWithParam<band> {};

// Every result is MPFR's; so is the fast stage's wherever it decides and the accurate
// stage's wherever the fast one cannot.
TEST_P(sine_mpfr, every_result_is_mpfrs) {
    const band& b = GetParam();
    std::uint64_t state = 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(b.lo * 7919 + b.hi);
    std::uint64_t undecided = 0, wrong = 0;
    for (std::uint64_t i = 0; i < rounds(b.count); ++i) {
        double x;
        if (b.near != 0)
            x = near_multiple(1 + next(&state) % ((1ull << b.near) - 1),
                              static_cast<int>(next(&state) % 17) - 8);
        else
            x = random_argument(&state, b.lo, b.hi);
        if (!(x < 0x1p31 && x > -0x1p31)) continue;
        double want = mpfr_sine(x), got = rt_sine(x), fast;
        bool decided = rt_sinefast(x, &fast);
        if (!decided) ++undecided;
        double stage = decided ? fast : rt_sineaccurate(x);
        if (bits(got) != bits(want) || bits(stage) != bits(want)) {
            if (++wrong <= 10)
                ADD_FAILURE() << std::hexfloat << "sin(" << x << ") is " << want << ", not " << got
                              << (decided ? " (fast stage " : " (accurate stage ") << stage << ")";
        }
    }
    std::printf("%s: %llu arguments, %llu undecided by the fast stage\n", b.name,
                static_cast<unsigned long long>(rounds(b.count)),
                static_cast<unsigned long long>(undecided));
    EXPECT_EQ(0u, wrong);
    if (b.hi > -26) {
        EXPECT_GT(undecided, 0u) << "the accurate stage was never needed";
    }
}

INSTANTIATE_TEST_SUITE_P(bands, sine_mpfr, testing::ValuesIn(BANDS), CASE_NAME);

#else

TEST(sine_mpfr, every_result_is_mpfrs) {
    GTEST_SKIP() << "MPFR was not found when this tree was configured (Debian: libmpfr-dev)";
}

#endif

}  // namespace
