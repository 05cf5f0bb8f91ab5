#include "runtime/num/realtext.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "runtime/fmt/format.h"
#include "runtime/fp/fpenv.h"
#include "runtime/num/digits8.h"
#include "tests/support/support.h"

namespace {

const double INF = std::numeric_limits<double>::infinity();

// The digit writer for every value it takes, against a decimal counter.
TEST(realtext, eight_digits_of_every_value) {
    char want[8];
    std::memset(want, '0', sizeof want);
    for (std::uint32_t v = 0; v < 100000000; ++v) {
        char got[8];
        rt_digits8(got, v);
        if (std::memcmp(got, want, sizeof got) != 0)
            FAIL() << v << ": " << std::string(got, 8) << " for " << std::string(want, 8);
        for (int i = 7; i >= 0 && ++want[i] > '9'; --i)
            want[i] = '0';
    }
}

// The four-digit writer, the eight-digit one's first steps at another scale: every value.
TEST(realtext, four_digits_of_every_value) {
    for (std::uint32_t v = 0; v < 10000; ++v) {
        char got[4];
        rt_digits4(got, v);
        char want[5];
        std::snprintf(want, sizeof want, "%04u", static_cast<unsigned>(v));
        ASSERT_EQ(std::string(want, 4), std::string(got, 4)) << v;
    }
}

// A laid-out number says how long it is and whether it took the exponent form: the same
// as the formatter's text of it, which holds the exponent letter then and only then.
TEST(realtext, a_layout_knows_its_length_and_form) {
    const double values[] = {0.0,       -0.0,     1.0,          -1.5,        0.0001,
                             0.00001,   999999.5, 1e15,         1e16,        1e300,
                             -1e-300,   DBL_MIN,  DBL_TRUE_MIN, DBL_MAX,     123456.0,
                             1234567.0, INF,      -INF,         std::nan("")};
    const struct {
        const char* fmt;
        rt_realspec conv;
    } layouts[] = {
        {"%f", {'f', false, 6}},     {"%.0f", {'f', false, 0}},     {"%#.0f", {'f', true, 0}},
        {"%.20f", {'f', false, 20}}, {"%.350f", {'f', false, 350}}, {"%e", {'e', false, 6}},
        {"%.0e", {'e', false, 0}},   {"%#.0E", {'E', true, 0}},     {"%.20e", {'e', false, 20}},
        {"%g", {'g', false, 6}},     {"%.0g", {'g', false, 0}},     {"%#g", {'g', true, 6}},
        {"%.3G", {'G', false, 3}},   {"%.20g", {'g', false, 20}},   {"%G", {'G', false, 6}},
    };
    for (const auto& [fmt, conv] : layouts) {
        for (double v : values) {
            rt_num num;
            rt_layreal(&num, v, conv);
            char text[1024];
            std::size_t n = rt_snprintf(text, sizeof text, fmt, rt_real(v));
            ASSERT_LT(n, sizeof text - 1);
            EXPECT_EQ(n, rt_numlen(num)) << fmt << " " << v;
            char written[1024];
            EXPECT_EQ(std::string(text, n), std::string(written, rt_numwrite(written, num)))
                << fmt << " " << v;
            bool letter = std::strpbrk(text, "eE") != nullptr;
            EXPECT_EQ(letter, num.expform) << fmt << " " << v << " " << text;
        }
    }
}

double text_to_double(const std::string& s) {
    return std::strtod(s.c_str(), nullptr);
}

// A double where the 16-digit form is hard to get right, of kind r % 7. The traps are
// masked: texts and steps beyond the range overflow on purpose.
double hard_double(std::uint64_t r, std::uint64_t r2) {
    rt_fpsave save;
    rt_fphold(&save);
    std::uint64_t pick = r2 >> 60;
    double v;
    switch (r % 7) {
        case 0:  // any finite double, every exponent alike
            v = std::bit_cast<double>(r2 % 0x7FF0000000000000ull);
            break;
        case 1:  // a denormal
            v = std::bit_cast<double>(r2 & ((1ull << 52) - 1));
            break;
        case 2:  // a power of ten from 1e-323 to 1e308, or a neighbour
            v = text_to_double("1e" + std::to_string(static_cast<int>(r2 % 632) - 323));
            break;
        case 3: {
            // A tie at the 16th digit: n / 2^p with n odd has p decimals, the last a 5,
            // and 17 significant digits for n / 2^p in [10^(16-p), 10^(17-p)).
            int p = 1 + static_cast<int>(r2 % 23);
            std::uint64_t scale = 1;  // 10^15 at most, and lo below 2^54
            for (int i = 0; i < (p < 16 ? 16 - p : p - 16); ++i)
                scale *= 10;
            std::uint64_t lo = p <= 16 ? (scale << p) : ((1ull << p) + scale - 1) / scale;
            std::uint64_t hi = 10 * lo;
            if (hi > (1ull << 53)) hi = 1ull << 53;
            std::uint64_t n = static_cast<std::uint64_t>(lo + (r2 >> 8) % (hi - lo)) | 1;
            v = std::ldexp(static_cast<double>(n), -p);
            pick = 0;
            break;
        }
        case 4: {
            // Next to a tie: 17 digits ending in 5, anywhere in the range.
            std::uint64_t d = 10000000000000000ull + (r2 >> 4) % 90000000000000000ull;
            d = d / 10 * 10 + 5;
            v = text_to_double(std::to_string(d) + "e" +
                               std::to_string(static_cast<int>(r2 % 630) - 340));
            break;
        }
        case 5: {
            // Next to a new digit: 9999999999999999 and some more digits.
            std::string nines = "9999999999999999" + std::to_string(r2 >> 40);
            v = text_to_double(nines + "e" + std::to_string(static_cast<int>(r2 % 630) - 340));
            break;
        }
        default: {
            const double ends[] = {
                DBL_MAX, DBL_TRUE_MIN, DBL_MIN, 1.0,   0.5, 9007199254740992.0, 9007199254740993.0,
                1e15,    1e16,         1e17,    5e-324};
            v = ends[r2 % std::size(ends)];
            break;
        }
    }
    if (pick == 1) v = std::nextafter(v, INF);
    if (pick == 2) v = std::nextafter(v, 0.0);
    rt_fpresume(&save);
    return std::isinf(v) ? DBL_MAX : v;
}

// The library's correctly rounded 16 digits of v as a form.
rt_digits library_form(double v) {
    char t[32];
    *std::to_chars(t, t + sizeof t - 1, v, std::chars_format::scientific, 15).ptr = 0;
    rt_digits f;
    f.e = std::atoi(t + 18);
    f.m = std::strtoull((t[0] + std::string(t + 2, 15)).c_str(), nullptr, 10);
    return f;
}

// Both routes to the form: the one product with its fallback, and the exact fallback on
// its own, which the first takes too rarely for a random test to reach.
struct digits_route {
    const char* name;
    void (*todigits)(double, rt_digits*);
};

const digits_route ROUTES[] = {{"product", rt_todigits}, {"exact", rt_exactdigits}};

class real_form : public testing::TestWithParam<digits_route> {};

TEST_P(real_form, matches_the_library_for_hard_doubles) {
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (std::uint64_t i = 0; i < rounds(140000); ++i) {
        std::uint64_t r = next(&x);
        double v = hard_double(r, next(&x));
        if (r & 1) v = -v;
        rt_digits ours;
        GetParam().todigits(v, &ours);
        rt_digits want = library_form(std::fabs(v));
        if (v == 0) want = rt_digits{0, 0};
        ASSERT_EQ(want.e, ours.e) << std::hexfloat << v;
        ASSERT_EQ(want.m, ours.m) << std::hexfloat << v;
    }
}

INSTANTIATE_TEST_SUITE_P(routes, real_form, testing::ValuesIn(ROUTES), CASE_NAME);

}  // namespace
