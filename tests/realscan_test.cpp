/*
 * Checks rt_strtoreal in two ways: a hand-written table of edge cases, and files of public decimal
 * vectors. The table pins the return code, the value and the number of characters used. The
 * vectors pin rounding, since each line carries the expected double as hex bits. Both compare bit
 * patterns, not numeric values.
 */
#include "runtime/realscan.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

struct real_case {
    const char* text;
    int result;
    double value;  // when result is 1
    int used;      // characters the number takes
};

const double INF = HUGE_VAL;

// The result is -1 when the text ends before a digit or a wrong character turns up, as in "+", and
// 0 when a wrong character stops it, as in "-x". An exponent without digits is given back, so
// "1e+" uses 1 character. Leading blanks count: "  -2.5e3xyz" uses 2 + 6 = 8.
const real_case REAL_CASES[] = {
    {"1.5", 1, 1.5, 3},
    {"  -2.5e3xyz", 1, -2500, 8},
    {"\t+7", 1, 7, 3},
    {"1e", 1, 1, 1},
    {"1e+", 1, 1, 1},
    {"1e-x", 1, 1, 1},
    {"1E2", 1, 100, 3},
    {".5", 1, 0.5, 2},
    {"5.", 1, 5, 2},
    {"5.e1", 1, 50, 4},
    {"+.5x", 1, 0.5, 3},
    {"0x10", 1, 0, 1},
    {"-0", 1, -0.0, 2},
    {"1e999", 1, INF, 5},
    {"-1e999", 1, -INF, 6},
    {"1e-400", 1, 0, 6},
    {"4.9e-324", 1, 4.9406564584124654e-324, 8},
    {"2.2250738585072011e-308", 1, 2.2250738585072011e-308, 23},
    {"123456789012345678901234567890", 1, 1.2345678901234568e29, 30},
    {"0.000000000000000000000000000001", 1, 1e-30, 32},
    {"9007199254740993", 1, 9007199254740992.0, 16},
    {"2,5", 1, 2, 1},
    {"", -1, 0, 0},
    {"   ", -1, 0, 0},
    {"+", -1, 0, 0},
    {"-", -1, 0, 0},
    {".", -1, 0, 0},
    {"abc", 0, 0, 0},
    {"-x", 0, 0, 0},
    {".e5", 0, 0, 0},
    {"inf", 0, 0, 0},
    {"nan", 0, 0, 0},
    {"e5", 0, 0, 0},
};

TEST(real_scan, table) {
    for (const real_case& c : REAL_CASES) {
        double v = 12345;
        const char* end = nullptr;
        int r = rt_strtoreal(c.text, &v, &end);
        EXPECT_EQ(c.result, r) << '"' << c.text << '"';
        // Value and length are compared only for a number, so the zeros in the other rows are
        // fillers.
        if (r != 1 || c.result != 1) continue;
        // With == a lost sign in "-0" would pass, because -0.0 equals 0.0.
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
            // The text starts at column 31, after hex fields of 4, 8 and 16 digits with a space
            // behind each; a shorter line has no text.
            if (line.size() < 32) continue;
            std::string text = line.substr(31);
            std::uint64_t want = std::stoull(line.substr(14, 16), nullptr, 16);
            double v;
            const char* end;
            // The result is tested first because end is uninitialised until a number is found.
            if (rt_strtoreal(text.c_str(), &v, &end) != 1 || *end != 0)
                continue;  // not our grammar
            ASSERT_EQ(want, std::bit_cast<std::uint64_t>(v)) << name << ": " << text;
            ++checked;
        }
    }
    // Keeps the test from passing when nearly every vector was skipped.
    EXPECT_GT(checked, 50000u);
}

}  // namespace
