/*
 * Checks the return value of rt_sscanf and the bytes it stores for integer, character and real
 * conversions. Integer cases come from a table, and one loop decodes each output buffer according
 * to the letters of its format. The conversion that ends the process runs in a child, whose exit
 * status and error text are then examined.
 */
#include "runtime/scan.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/child.h"

namespace {

struct int_case {
    const char* fmt;
    const char* text;
    int result;
    // Compared only when result is 1.
    std::int64_t value;
};

// Text that runs out before a digit, such as "-", gives -1; a character that cannot belong to the
// number, as in "-x", gives 0.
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
        // Relies on any length modifier standing directly after the percent sign.
        bool wide = c.fmt[1] == 'l';
        bool is_unsigned = std::strchr(c.fmt, 'u') != nullptr;
        std::size_t size = wide ? 4 : 2;
        // After a conversion only the bytes past the stored integer must keep the 0xAA fill;
        // otherwise all eight must.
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
            // The cast picks the sign: bits 0x869F are 34463 unsigned but -31073 signed.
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
        // 1e39 is finite as a double but exceeds the largest float, about 3.4e38.
        float f;
        rt_sscanf("1e39", "%f", &f);
    });
    EXPECT_EQ(132, r.status);
    EXPECT_NE(std::string::npos, r.err.find("overflow\r\n"));
}

}  // namespace
