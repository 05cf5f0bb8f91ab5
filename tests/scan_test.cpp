#include "runtime/scan.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/child.h"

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

struct int_case {
    const char* fmt;
    const char* text;
    int result;
    std::int64_t value;
};

const int_case INT_CASES[] = {
    {"%d", "42", 1, 42},
    {"%d", "  -17 apples", 1, -17},
    {"%d", "+5", 1, 5},
    {"%d", "1,500", 1, 1},
    {"%d", "99999", 1, -31073},    // low 16 bits of 99999
    {"%d", "99999999999", 1, -1},  // saturates at 2^31 - 1, low 16 bits
    {"%hd", "-32768", 1, -32768},
    {"%u", "65535", 1, 65535},
    {"%u", "-1", 1, 65535},
    {"%hu", "70000", 1, 4464},
    {"%ld", "-2147483648", 1, -2147483648LL},
    {"%ld", "3000000000", 1, 2147483647},
    {"%ld", "-3000000000", 1, -2147483648LL},
    {"%lu", "4294967295", 1, 4294967295LL},
    {"%lu", "5000000000", 1, 4294967295LL},
    {"%lu", "-1", 1, 4294967295LL},
    {"%d", "", -1, 0},
    {"%d", " \t", -1, 0},
    {"%d", "-", -1, 0},
    {"%d", "x1", 0, 0},
    {"%d", "-x", 0, 0},
    {"%d", ".5", 0, 0},
};

TEST(int_scan, table) {
    for (const int_case& c : INT_CASES) {
        unsigned char out[8];
        std::memset(out, 0xAA, sizeof out);
        int r = rt_sscanf(c.text, c.fmt, out);
        EXPECT_EQ(c.result, r) << c.fmt << " \"" << c.text << '"';
        bool wide = c.fmt[1] == 'l';
        bool is_unsigned = std::strchr(c.fmt, 'u') != nullptr;
        std::size_t size = wide ? 4 : 2;
        for (std::size_t i = r == 1 ? size : 0; i < sizeof out; ++i)
            EXPECT_EQ(0xAA, out[i])
                << "written beyond the kind: " << c.fmt << " \"" << c.text << '"';
        if (r != 1) continue;
        std::int64_t got;
        if (wide) {
            std::uint32_t u;
            std::memcpy(&u, out, 4);
            got = is_unsigned ? static_cast<std::int64_t>(u) : static_cast<std::int32_t>(u);
        } else {
            std::uint16_t u;
            std::memcpy(&u, out, 2);
            got = is_unsigned ? static_cast<std::int64_t>(u) : static_cast<std::int16_t>(u);
        }
        EXPECT_EQ(c.value, got) << c.fmt << " \"" << c.text << '"';
    }
}

TEST(scan, char_takes_the_first_character) {
    char c = 'z';
    EXPECT_EQ(1, rt_sscanf(" a", "%c", &c));
    EXPECT_EQ(' ', c);
    EXPECT_EQ(-1, rt_sscanf("", "%c", &c));
}

TEST(scan, reals_store_their_kind) {
    float f = 0;
    double d = 0;
    EXPECT_EQ(1, rt_sscanf("0.1", "%f", &f));
    EXPECT_EQ(0.1f, f);
    EXPECT_EQ(1, rt_sscanf("0.1", "%lf", &d));
    EXPECT_EQ(0.1, d);
    EXPECT_EQ(1, rt_sscanf("1e999", "%g", &f));
    EXPECT_TRUE(std::isinf(f));
    EXPECT_EQ(1, rt_sscanf("3.40282356e38", "%e", &f));  // rounds down to the largest float
    EXPECT_EQ(3.40282347e38f, f);
    EXPECT_EQ(0, rt_sscanf("1", "%x", &d));
}

TEST(scan, float_beyond_its_range_is_the_overflow_stop) {
    child_result r = run_child([] {
        float f;
        rt_sscanf("1e39", "%f", &f);
    });
    EXPECT_EQ(132, r.status);
    EXPECT_NE(std::string::npos, r.err.find("overflow\r\n"));
}

}  // namespace
