// The powers of ten and the steps of the logarithm of the engineering notation stage,
// and its mantissa against the stage's steps made on the host's own arithmetic.

#include "prompt/eng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "prompt/engten.h"
#include "prompt/group.h"
#include "prompt/prompt.h"
#include "runtime/fp/fpenv.h"
#include "runtime/num/realscan.h"
#include "runtime/num/realtext.h"
#include "runtime/num/xreal.h"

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

// a * b in the extended format, stored as a double or, when single, a float: by the x87
// unit where long double is its format, else by the runtime's general product (held
// against the x87 unit by the extended reals' own tests).
double extended_product(double a, double b, bool single) {
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
    long double p = static_cast<long double>(a) * static_cast<long double>(b);
    return single ? static_cast<double>(static_cast<float>(p)) : static_cast<double>(p);
#else
    int kind = 0;
    rt_xreal p = rt_xmulq(rt_xof(a), rt_xof(b), &kind);
    return single ? static_cast<double>(rt_xtofloatq(p, &kind)) : rt_xtodoubleq(p, &kind);
#endif
}

// The stage's mantissa made as its steps read, on the host: the floor as the greatest k
// whose log step a reaches, found by search from the host's log10, the product in the
// extended format stored as v's type, the steps by ten in v's type. Returns the signed
// mantissa; the exponent into *exponent.
double reference_split(double v, bool single, int* exponent) {
    if (v == 0) {
        *exponent = 0;
        return 0;
    }
    double a = std::fabs(v);
    int lift = 0;
    if (a < DBL_MIN) {
        a = extended_product(a, 1e18, false);
        lift = 18;
    }
    int k = std::min(static_cast<int>(std::floor(std::log10(a))) + 1, ENG_TEN_MAX);
    while (a < eng_log_step(k))
        --k;
    while (k < ENG_TEN_MAX && a >= eng_log_step(k + 1))
        ++k;
    double m = extended_product(a, eng_ten(-k), single);
    while (k % 3 != 0 || m < 1) {
        m = single ? static_cast<double>(static_cast<float>(m) * 10.0f) : m * 10.0;
        --k;
    }
    *exponent = k - lift;
    return std::signbit(v) ? -m : m;
}

// n finite values of v's type on each side of x, x included, going away from it.
void add_around(std::vector<double>* out, double x, int n, bool single) {
    double up = x, down = x;
    for (int i = 0; i < n; ++i) {
        if (single) {
            up = std::nextafter(static_cast<float>(up), INFINITY);
            down = std::nextafter(static_cast<float>(down), 0.0f);
        } else {
            up = std::nextafter(up, INFINITY);
            down = std::nextafter(down, 0.0);
        }
        if (std::isfinite(up)) out->push_back(up);
        if (down != 0) out->push_back(down);
    }
    out->push_back(x);
}

// Values on both sides of every edge of the stage's arithmetic: each power of ten and
// its log step (the product just below 1, or at 10, for every remainder of the exponent
// by three, and the ten of 10^308, a denormal), the mantissas whose first or second step
// by ten crosses a power of two (1.6, 1.28 and their doublings: the bits dropped go
// from 3 to 4), the forms' ties, the largest values, the denormals and their lift; then
// random bits.
std::vector<double> edge_values(bool single) {
    std::vector<double> out;
    auto around = [&](double x, int n) {
        double t = single ? static_cast<double>(static_cast<float>(x)) : x;
        if (std::isfinite(t) && t != 0) add_around(&out, t, n, single);
    };
    for (int k = ENG_TEN_MIN + 1; k <= ENG_TEN_MAX; ++k) {
        around(eng_ten(k), 3);
        around(eng_log_step(k), 3);
    }
    for (double c : {1.6, 3.2, 6.4, 1.28, 2.56, 5.12, 0.999999999999})
        for (int k = -40; k <= 40; ++k)
            around(c * eng_ten(k), 40);
    // Mantissas whose form lies half way between two whole numbers of units, both
    // parities: 1 + j / 2^16 for odd j is one, at the exponent 0, exact.
    for (int j = 1; j < 64; ++j)
        out.push_back(1 + j * 0x1p-16);
    around(DBL_MAX, 3);
    around(FLT_MAX, 3);
    around(DBL_MIN, 3);
    around(FLT_MIN, 3);
    around(0x1p-1074, 3);
    out.push_back(0.0);
    std::mt19937_64 rng{30};
    while (out.size() < 400000) {
        std::uint64_t b = rng();
        double d = single ? static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(b)))
                          : std::bit_cast<double>(b);
        if (std::isfinite(d)) out.push_back(d);
    }
    return out;
}

class eng_split_values : public testing::TestWithParam<bool> {};

// The mantissa, its exponent and its 16-digit form, for a double and for a float.
TEST_P(eng_split_values, follow_the_stage_made_on_the_host) {
    bool single = GetParam();
    rt_fpsave save;
    rt_fphold(&save);  // the host's arithmetic below meets denormals
    int failures = 0;
    for (double v : edge_values(single)) {
        for (double s : {v, -v}) {
            int e = 0, re = 0;
            rt_digits form, rform;
            double m = eng_split(s, single, &e, &form);
            double r = reference_split(s, single, &re);
            rt_todigits(r, &rform);
            bool same = bits(m) == bits(r) && e == re && form.e == rform.e && form.m == rform.m;
            if (!same && ++failures <= 10)
                ADD_FAILURE() << std::hexfloat << s << ": " << m << " E" << e << " against " << r
                              << " E" << re << std::defaultfloat << ", forms " << form.m << "e"
                              << form.e << " and " << rform.m << "e" << rform.e;
        }
    }
    rt_fpresume(&save);
    EXPECT_EQ(0, failures);
}

INSTANTIATE_TEST_SUITE_P(types, eng_split_values, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) {
                             return p.param ? "single" : "double";
                         });

// The mantissa's count decided from its form where the digits behind its 8th decimal lie
// T + 2 units or more from every multiple of 10^-8 (T the tolerance in units), ndec's
// trials elsewhere: both against ndec of the same value, for every exponent of the form
// (0 to 3) on both sides of both edges, t = T + 2 and t = 10T - T - 2. Consecutive
// doubles about each edge give forms a unit or two apart, so rows land on either side;
// the test requires it of the rows.
TEST(eng_decimals, agree_with_ndec_beside_the_edges_of_the_decided_digits) {
    struct row {
        std::uint64_t lead;  // the form's first 8 + e + 1 digits
        int e;
    };
    const row ROWS[] = {{123456789, 0},    {999999999, 0},   {100000000, 0},   {4567890123, 1},
                        {1000000000, 1},   {33333333333, 2}, {99999999999, 2}, {10000000000, 2},
                        {271828182845, 3}, {999999999999, 3}};
    rt_fpsave save;
    rt_fphold(&save);
    for (const row& r : ROWS) {
        int drop = RT_DIGITS - (r.e + 1 + 8);
        std::uint64_t scale = 1, tol;
        for (int i = 0; i < drop; ++i)
            scale *= 10;
        tol = scale / 10;
        bool near_seen = false, far_seen = false;
        for (std::uint64_t edge : {tol + 2, scale - tol - 2}) {
            double m0 = rt_decimal(r.lead * scale + edge, r.e - (RT_DIGITS - 1), false);
            double m = m0;
            for (int i = 0; i < 8; ++i)
                m = std::nextafter(m, 0.0);
            for (int i = 0; i < 17; ++i, m = std::nextafter(m, INFINITY)) {
                rt_digits form;
                rt_todigits(m, &form);
                ASSERT_EQ(r.e, form.e) << m;
                std::uint64_t t = form.m % scale;
                std::uint64_t d = std::min(t, scale - t);
                (d >= tol + 2 ? far_seen : near_seen) = true;
                for (double s : {m, -m}) {
                    ndec_kept kept;
                    int dec = eng_decimals(s, form, s < 0, false, &kept);
                    EXPECT_EQ(ndec(&s, "lf"), dec) << std::hexfloat << s << " t " << t;
                }
            }
        }
        EXPECT_TRUE(near_seen && far_seen) << r.lead;
    }
    rt_fpresume(&save);
}

// A whole mantissa takes 0, a float's count comes from ndec's trials as a float.
TEST(eng_decimals, whole_mantissas_and_floats) {
    const double DOUBLES[] = {1, 7, 10, 999, 1000, 5000, 9999, 1.5, 999.5, 9999.75};
    for (double m : DOUBLES) {
        rt_digits form;
        rt_todigits(m, &form);
        ndec_kept kept;
        EXPECT_EQ(ndec(&m, "lf"), eng_decimals(m, form, false, false, &kept)) << m;
    }
    const float FLOATS[] = {1.0f, 1.1f, 3.14159f, 12.3456f, 999.999f, 9999.99f, 1.00000012f};
    for (float f : FLOATS) {
        double m = f;
        rt_digits form;
        rt_todigits(m, &form);
        ndec_kept kept;
        EXPECT_EQ(ndec(&f, "f"), eng_decimals(m, form, false, true, &kept)) << f;
    }
}

// The mantissa's layout against the grouping writer for every exponent of the form (0 to
// 3) and count (0 to 10, the count 10 and a whole part of four digits handed to that
// writer), both signs, digits that round down, up, and carry through 9s to one digit more
// (to 10, 100 and 1000, which takes a comma), with ndec's kept digits and without.
TEST(eng_layout, writes_what_the_grouping_writer_writes) {
    const std::uint64_t FORMS[] = {1000000000000000, 1000000000000001, 1234567890123456,
                                   1999999999999999, 4999999999999999, 5000000000000000,
                                   7071067811865475, 9990000000000000, 9999999994999999,
                                   9999999995000000, 9999999999999999};
    for (int e = 0; e <= 3; ++e)
        for (int dec = 0; dec <= NDEC_MAX && e + 1 + dec < RT_DIGITS; ++dec)
            for (std::uint64_t m : FORMS)
                for (bool neg : {false, true}) {
                    rt_digits f{e, m};
                    int k = e + 1 + dec;
                    std::uint64_t scale = 1;
                    for (int i = k; i < RT_DIGITS; ++i)
                        scale *= 10;
                    ndec_kept kept{k, m / scale + (2 * (m % scale) >= scale)};
                    char want[VPR_WORK], got[VPR_WORK], from_kept[VPR_WORK];
                    std::string w(want, group_fixed(want, f, neg, dec));
                    EXPECT_EQ(w, std::string(got, eng_layout(got, f, neg, dec, ndec_kept{})))
                        << m << "e" << e << " dec " << dec;
                    EXPECT_EQ(w, std::string(from_kept, eng_layout(from_kept, f, neg, dec, kept)))
                        << m << "e" << e << " dec " << dec << ", kept";
                }
    char zero[VPR_WORK];
    EXPECT_EQ("0", std::string(zero, eng_layout(zero, rt_digits{0, 0}, false, 0, ndec_kept{})));
}

}  // namespace
