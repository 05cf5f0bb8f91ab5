#include "runtime/num/realscan.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "runtime/fp/fpenv.h"
#include "tests/runtime/halfway.h"
#include "tests/support/support.h"

namespace {

struct real_case {
    const char* text;
    int result;
    double value;  // when result is 1
    int used;      // characters the number takes
};

const double INF = HUGE_VAL;

const real_case REAL_CASES[] = {
    {"1.5", 1, 1.5, 3},
    {"  -2.5e3xyz", 1, -2500, 8},
    {"\t+7", 1, 7, 3},
    {"1e", 1, 1, 1},     // an exponent letter without digits is not part of the number
    {"1e+", 1, 1, 1},    // nor is one with only a sign
    {"1e-x", 1, 1, 1},   // nor one whose sign is followed by a non-digit
    {"1E2", 1, 100, 3},  // the capital letter too
    {".5", 1, 0.5, 2},   // no digit before the point
    {"5.", 1, 5, 2},     // none after it
    {"5.e1", 1, 50, 4},  // an exponent right behind the point
    {"+.5x", 1, 0.5, 3},
    {"0x10", 1, 0, 1},     // no hexadecimal form: the scan stops at the x
    {"-0", 1, -0.0, 2},    // the sign of zero is kept
    {"1e999", 1, INF, 5},  // beyond the range: infinity, no report
    {"-1e999", 1, -INF, 6},
    {"1e-400", 1, 0, 6},                                          // below the least denormal: zero
    {"4.9e-324", 1, 4.9406564584124654e-324, 8},                  // the least denormal
    {"2.2250738585072011e-308", 1, 2.2250738585072011e-308, 23},  // the largest denormal
    {"1.7976931348623157e308", 1, 1.7976931348623157e308, 22},    // the largest double
    {"1.797693134862315807e308", 1, 1.7976931348623157e308, 24},  // just below its half-way
    {"1.797693134862315808e308", 1, INF, 24},                     // just beyond: infinity
    {"2.4703282292062328e-324", 1, 4.9406564584124654e-324, 23},  // above half the least
    {"2.4703282292062327e-324", 1, 0, 23},  // below half the least denormal: zero
    {"123456789012345678901234567890", 1, 1.2345678901234568e29, 30},  // past 19 digits
    {"0.000000000000000000000000000001", 1, 1e-30, 32},                // leading zeros only scale
    {"9007199254740993", 1, 9007199254740992.0, 16},                   // 2^53 + 1: a tie, to even
    {"9007199254740995", 1, 9007199254740996.0, 16},                // 2^53 + 3: a tie, to even (up)
    {"9007199254740993.0000000000001", 1, 9007199254740994.0, 30},  // just above the tie
    {"2,5", 1, 2, 1},                                               // the comma is not a point
    {"", -1, 0, 0},  // no character at all: end of input
    {"   ", -1, 0, 0},
    {"+", -1, 0, 0},  // a sign alone, then the end
    {"-", -1, 0, 0},
    {".", -1, 0, 0},  // a point alone, then the end
    {"abc", 0, 0, 0},
    {"-x", 0, 0, 0},   // a sign, then a character that does not fit
    {".e5", 0, 0, 0},  // a point without digits, then more text
    {"inf", 0, 0, 0},  // no infinity or not-a-number forms
    {"nan", 0, 0, 0},
    {"e5", 0, 0, 0},  // an exponent needs digits before it
};

TEST(real_scan, table) {
    for (const real_case& c : REAL_CASES) {
        double v = 12345;
        const char* end = nullptr;
        int r = rt_strtoreal(c.text, &v, &end);
        EXPECT_EQ(c.result, r) << '"' << c.text << '"';
        if (r != 1 || c.result != 1) continue;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(c.value), std::bit_cast<std::uint64_t>(v))
            << '"' << c.text << '"';
        EXPECT_EQ(c.used, end - c.text) << '"' << c.text << '"';
    }
}

// Public decimal-to-double vectors: every text that fits the grammar must give the
// nearest double, bit for bit.
TEST(real_scan, nearest_double_for_the_public_vectors) {
    const char* files[] = {"freetype-2-7.txt",      "google-wuffs.txt",
                           "lemire-fast-float.txt", "more-test-cases.txt",
                           "tencent-rapidjson.txt", "exhaustive-float16.txt"};
    std::size_t checked = 0;
    for (const char* name : files) {
        std::ifstream in(std::string(TESTDATA_DIR) + "/parse-number-fxx/" + name);
        ASSERT_TRUE(in) << name;
        std::string line;
        while (std::getline(in, line)) {
            if (line.size() < 32) continue;
            std::string text = line.substr(31);
            std::uint64_t want = std::stoull(line.substr(14, 16), nullptr, 16);
            double v;
            const char* end;
            if (rt_strtoreal(text.c_str(), &v, &end) != 1 || *end != 0)
                continue;  // not our grammar
            ASSERT_EQ(want, std::bit_cast<std::uint64_t>(v)) << name << ": " << text;
            ++checked;
        }
    }
    EXPECT_GT(checked, 50000u);
}

}  // namespace

namespace {

// strtod with the traps masked: texts beyond the range overflow inside it on purpose.
double library_value(const std::string& text) {
    rt_fpsave save;
    rt_fphold(&save);
    double v = std::strtod(text.c_str(), nullptr);
    rt_fpresume(&save);
    return v;
}

std::uint64_t bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// m * 10^e10 for digits of every length and exponents past both ends of the range, and
// the ties between two doubles that a decimal of up to 19 digits can write: t / 2^j
// with t odd of 54 bits is t * 5^j * 10^-j.
TEST(real_scan, decimal_is_the_nearest_double) {
    std::uint64_t x = 0x2545F4914F6CDD1Dull;
    for (std::uint64_t i = 0; i < rounds(200000); ++i) {
        std::uint64_t r = next(&x);
        std::uint64_t m = next(&x) >> (r % 64);
        int e10 = static_cast<int>(r % 700) - 370;
        if (i % 4 == 0) {
            int j = static_cast<int>(r % 5);
            std::uint64_t t = (1ull << 53) | (next(&x) & ((1ull << 53) - 1)) | 1;
            std::uint64_t five = 1;
            for (int k = 0; k < j; ++k)
                five *= 5;
            m = t * five + (r >> 8) % 3 - 1;  // the tie and its two neighbours
            e10 = -j;
        }
        std::string text = std::to_string(m) + "e" + std::to_string(e10);
        ASSERT_EQ(bits(library_value(text)), bits(rt_decimal(m, e10, false))) << text;
        ASSERT_EQ(bits(-library_value(text)), bits(rt_decimal(m, e10, true))) << text;
    }
}

// Texts of more digits than 64 bits hold: random ones, and the exact decimal of the
// half-way point between two doubles (hundreds of digits), cut short of it, and one
// past it.
TEST(real_scan, long_texts_are_the_nearest_double) {
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (std::uint64_t i = 0; i < rounds(20000); ++i) {
        std::uint64_t r = next(&x);
        std::string text;
        if (i % 2) {
            text = std::to_string(next(&x)) + std::to_string(next(&x) >> (r % 64));
            text.insert(r % text.size(), ".");
            text += "e" + std::to_string(static_cast<int>(r % 660) - 340);
        } else {
            double d = std::bit_cast<double>(next(&x) % 0x7FEFFFFFFFFFFFFFull);
            text = halfway_text(d);
            std::size_t e = text.find('e');
            std::string digits = text.substr(0, e), exp = text.substr(e);
            if (r % 3 == 1) digits.pop_back();  // below the half-way point
            if (r % 3 == 2) digits += "00001";  // above it
            text = digits + exp;
        }
        double v;
        const char* end;
        ASSERT_EQ(1, rt_strtoreal(text.c_str(), &v, &end)) << text;
        ASSERT_EQ(bits(library_value(text)), bits(v)) << text;
        ASSERT_EQ(text.size(), static_cast<std::size_t>(end - text.c_str())) << text;
    }
}

// The digit counters are 64 bits and the exponent saturates far beyond any count, so
// the zeros and the exponent of a long text cancel as written. A text of 2^31 digits
// behaves as these do (checked by hand; too large for a unit test).
TEST(real_scan, counts_of_any_length) {
    const std::string zeros(1000000, '0');
    struct {
        std::string text;
        double value;
    } cases[] = {
        {"0." + zeros + "1e1000001", 1.0},  // a million leading zeros after the point
        {"0." + zeros + "15e1000001", 1.5},
        {"1" + zeros + "e-1000000", 1.0},                   // a million digits past the first 19
        {"0." + zeros + "1", 0.0},                          // far below the range, no exponent
        {"1" + zeros, INF},                                 // far beyond it
        {"0." + zeros + "1e99999999999999999999999", INF},  // a saturated exponent
        {"1" + zeros + "e-99999999999999999999999", 0.0},
        {"-0." + zeros + "2e1000000", -0.2},
    };
    for (const auto& c : cases) {
        double v;
        const char* end;
        ASSERT_EQ(1, rt_strtoreal(c.text.c_str(), &v, &end));
        EXPECT_EQ(bits(c.value), bits(v)) << c.text.substr(0, 20) << "..." << c.text.size();
        EXPECT_EQ(c.text.size(), static_cast<std::size_t>(end - c.text.c_str()));
    }
}

}  // namespace
