// The exact conversions on their own, against the C library's correctly rounded ones:
// the cases the 128-bit products leave to them are met by chance only, so they are
// called here straight, on ties, the ends of the range and random hard cases.
#include "runtime/num/exact.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "runtime/fp/fpenv.h"
#include "tests/runtime/halfway.h"

namespace {

std::uint64_t bits_of(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

// The C library's 16 digits of x ("%.15e", exact with ties to even) as a whole number and
// the exponent of the first.
void library_digits(double x, std::uint64_t* m, int* e) {
    char t[40];
    std::snprintf(t, sizeof t, "%.15e", x);
    std::string digits = std::string(1, t[0]) + std::string(t + 2, 15);
    *m = std::strtoull(digits.c_str(), nullptr, 10);
    *e = std::atoi(t + 18);
}

// strtod with the traps masked: a text beyond the range overflows inside it on purpose.
double library_scan(const std::string& text) {
    rt_fpsave save;
    rt_fphold(&save);
    double v = std::strtod(text.c_str(), nullptr);
    rt_fpresume(&save);
    return v;
}

double exact_text(const std::string& text) {
    std::size_t e = text.find_first_of("eE");
    std::int64_t exp = e == std::string::npos ? 0 : std::strtoll(text.c_str() + e + 1, nullptr, 10);
    return rt_exacttext(text.c_str(), exp);
}

TEST(exact_form, ties_carries_and_the_ends_of_the_range) {
    const struct {
        double x;
        std::uint64_t m;
        int e;
    } cases[] = {
        {1125899906842624.5, 1125899906842624, 15},  // a tie at the 17th digit: to even, down
        {1125899906842625.5, 1125899906842626, 15},  // and up
        {0.3, 3000000000000000, -1},                 // 0.29999999999999998889...
        {9999999999999999.0, 1000000000000000, 16},  // a carry out of the top digit
        {4.9406564584124654e-324, 4940656458412465, -324},  // the least denormal
        {2.2250738585072009e-308, 2225073858507201, -308},  // the largest denormal
        {1.7976931348623157e308, 1797693134862316, 308},    // the largest double
        {1.0, 1000000000000000, 0},
        {123.0, 1230000000000000, 2},
    };
    for (const auto& c : cases) {
        std::uint64_t m;
        int e;
        rt_exactform(c.x, &m, &e);
        EXPECT_EQ(c.m, m) << c.x;
        EXPECT_EQ(c.e, e) << c.x;
    }
}

TEST(exact_form, agree_with_the_library_on_random_doubles) {
    std::mt19937_64 gen(16);
    for (int i = 0; i < 20000; ++i) {
        double x = std::bit_cast<double>(gen() % 0x7FEFFFFFFFFFFFFFull + 1);  // finite, > 0
        std::uint64_t m, want_m;
        int e, want_e;
        rt_exactform(x, &m, &e);
        library_digits(x, &want_m, &want_e);
        ASSERT_EQ(want_m, m) << x;
        ASSERT_EQ(want_e, e) << x;
    }
}

TEST(exact_scan, texts_next_to_half_way_points) {
    const struct {
        const char* text;
        double want;
    } cases[] = {
        {"0.123873000046936097854504", 0.123873000046936097854504},
        {"1.0000000000000001110223024625156541", 1.0000000000000002},
        {"1.00000000000000011102230246251565404236316680908203125", 1.0},  // the tie, to even
        {"1.000000000000000111022302462515654042363166809082031250000000001", 1.0000000000000002},
        {"1.00000000000000011102230246251565404236316680908203124999999999", 1.0},
        {"179769313486231580793728971405303415079934132e264", 1.7976931348623157e308},
        {"17976931348623158079372897140530341507993413271003782693617377898044496829276475"
         "09466490179775872070963302864166928879109465555478519404026306574886715058206819"
         "08902000708383676273854845817711531764475730270069855571366959622842914819860834"
         "936475292719074168444365510704342711559699508093042880177904174497792",
         HUGE_VAL},  // half-way to 2^1024, a tie: to even, infinity
        {"1e400", HUGE_VAL},
        {"1e-400", 0.0},
        {"000000.000012345678901234567890123456789", 1.2345678901234567890123456789e-5},
        {"12345678901234567890123456789012345678901234567890e-50", 0.12345678901234568},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bits_of(c.want), bits_of(exact_text(c.text))) << c.text;
    // Just above and just below half the least denormal.
    std::string half =
        "0." + std::string(323, '0') + "24703282292062327208828439643411068618252990130716";
    EXPECT_EQ(
        1u, bits_of(exact_text(half + "2382212792841250337753635104375932649918180817996189899")));
    EXPECT_EQ(0u, bits_of(exact_text(half)));
}

TEST(exact_scan, agrees_with_the_library_next_to_random_half_way_points) {
    std::mt19937_64 gen(15);
    for (int i = 0; i < 3000; ++i) {
        double x = std::bit_cast<double>(gen() % 0x7FEFFFFFFFFFFFFFull + 1);  // finite, > 0
        std::string h = halfway_text(x);
        std::size_t e = h.find('e');
        std::string mant = h.substr(0, e), exp = h.substr(e);
        // The tie itself, one just above it, and the first 20 to 40 digits of it (below).
        std::size_t cut = std::min<std::size_t>(mant.size(), 22 + gen() % 20);
        for (const std::string& t : {h, mant + "0001" + exp, mant.substr(0, cut) + exp}) {
            double want = library_scan(t);
            ASSERT_EQ(bits_of(want), bits_of(exact_text(t))) << t;
        }
    }
}

TEST(exact_scan, decimals_of_64_bit_digits) {
    std::mt19937_64 gen(9);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t m = gen() >> (gen() % 64);
        if (m == 0) continue;
        int e10 = static_cast<int>(gen() % 700) - 360;
        std::string text = std::to_string(m) + "e" + std::to_string(e10);
        ASSERT_EQ(bits_of(library_scan(text)), bits_of(rt_exactdecimal(m, e10))) << text;
    }
}

TEST(exact_ratio, ties_and_the_ends_of_its_range) {
    const std::uint64_t ALL = ~0ull;
    const struct {
        std::uint64_t hi, lo, d;
        double want;
    } cases[] = {
        {0, 1, 3, 1.0 / 3},
        {0, (1ull << 53) + 1, 1, 0x1p53},                      // the tie, to even below
        {0, (1ull << 53) + 3, 1, 0x1p53 + 4},                  // the tie, to even above
        {0, ((1ull << 53) + 1) * 1000 + 1, 1000, 0x1p53 + 2},  // just above the tie
        {1, 0, 1, 0x1p64},
        {ALL, ALL, 1, 0x1p128},   // 2^128 - 1: up to the power of two
        {ALL, ALL, ALL, 0x1p64},  // 2^64 + 1
        {0, 1, ALL, 0x1p-64},     // the least quotient there is
        {0, 5, 4, 1.25},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bits_of(c.want), bits_of(rt_exactratio(c.hi, c.lo, c.d)))
            << c.hi << ":" << c.lo << " / " << c.d;
}

// Below 2^53 both parts are doubles, and the processor's division rounds their quotient
// correctly.
TEST(exact_ratio, agrees_with_the_division_of_doubles) {
    std::mt19937_64 gen(29);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t n = (gen() >> (11 + gen() % 52)) | 1, d = (gen() >> (11 + gen() % 52)) | 1;
        double want = static_cast<double>(n) / static_cast<double>(d);
        ASSERT_EQ(bits_of(want), bits_of(rt_exactratio(0, n, d))) << n << " / " << d;
    }
}

}  // namespace
