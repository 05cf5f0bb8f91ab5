#include "runtime/num/scan.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/child.h"

namespace {

struct int_case {
    const char* fmt;
    const char* text;
    int result;
    std::int64_t value;
    int end;  // characters the number took, when stored
};

const int_case INT_CASES[] = {
    {"%d", "42", 1, 42, 2},
    {"%d", "  -17 apples", 1, -17, 5},
    {"%d", "+5", 1, 5, 2},
    {"%d", "1,500", 1, 1, 1},
    {"%d", "99999", 1, -31073, 5},                 // low 16 bits of 99999
    {"%d", "99999999999", 1, -1, 11},              // saturates at 2^31 - 1, low 16 bits
    {"%hd", "-32768", 1, -32768, 6},               // the least short: no wrap
    {"%u", "65535", 1, 65535, 5},                  // the largest unsigned int
    {"%u", "-1", 1, 65535, 2},                     // negated modulo 2^32, low 16 bits
    {"%hu", "70000", 1, 4464, 5},                  // beyond 2^16: the low 16 bits
    {"%ld", "-2147483648", 1, -2147483648LL, 11},  // the least long
    {"%ld", "3000000000", 1, 2147483647, 10},      // beyond the long range: saturates
    {"%ld", "-3000000000", 1, -2147483648LL, 11},  // below it: saturates
    {"%lu", "4294967295", 1, 4294967295LL, 10},    // the largest unsigned long
    {"%lu", "5000000000", 1, 4294967295LL, 10},    // beyond it: saturates
    {"%lu", "-1", 1, 4294967295LL, 2},             // negated modulo 2^32
    {"%d", "0000000000000000000000000000000000000000000012", 1, 12, 46},  // zeros never saturate
    {"%d", "", -1, 0, 0},
    {"%d", " \t", -1, 0, 0},
    {"%d", "-", -1, 0, 0},  // a sign alone ends like an empty text
    {"%d", "x1", 0, 0, 0},
    {"%d", "-x", 0, 0, 0},  // a sign and then no digit cannot begin a value
    {"%d", ".5", 0, 0, 0},
};

TEST(int_scan, table) {
    for (const int_case& c : INT_CASES) {
        unsigned char out[8];
        std::memset(out, 0xAA, sizeof out);
        const char* end = nullptr;
        int r = rt_sscanf(c.text, c.fmt, out, &end);
        EXPECT_EQ(c.result, r) << c.fmt << " \"" << c.text << '"';
        if (r == 1) {
            EXPECT_EQ(c.end, end - c.text) << c.fmt << " \"" << c.text << '"';
        }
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

TEST(scan, end_of_a_real_and_of_a_char) {
    struct end_case {
        const char* text;
        int end;
    };
    const end_case cases[] = {
        {"1.5e+5 m", 6}, {"1.5e+x", 3},  // e and a sign without a digit are not an exponent
        {"1.5e", 3},     {"  .5x", 4},  {"7.", 2}, {"0.500000000000000000000000000000000001e5", 40},
    };
    for (const end_case& c : cases) {
        double d;
        const char* end = nullptr;
        EXPECT_EQ(1, rt_sscanf(c.text, "%lf", &d, &end)) << c.text;
        EXPECT_EQ(c.end, end - c.text) << c.text;
    }
    const char* text = " a";
    char ch;
    const char* end = nullptr;
    EXPECT_EQ(1, rt_sscanf(text, "%c", &ch, &end));
    EXPECT_EQ(text + 1, end);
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
