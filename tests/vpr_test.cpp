#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "prompt/prompt.h"
#include "tests/child.h"
#include "tests/support.h"

namespace {

std::string shown(const char* label, const held& v, const char* fmt) {
    console_capture console;
    vpr(label, v.bytes, fmt);
    return console.out();
}

struct vpr_case {
    const char* label;
    held value;
    const char* fmt;
    const char* want;
};

const vpr_case VPR_CASES[] = {
    // reals with the fewest decimals
    {"", hold(0.75), "lf", "0.75"},
    {"", hold(1.5), "lf", "1.5"},
    {"", hold(1234.5), "lf", "1,234.5"},
    {"", hold(1.0 / 3), "lf", "0.333333333"},
    {"", hold(2.0), "lf", "2"},
    {"", hold(1000000.0), "lf", "1,000,000"},
    {"", hold(-1234567.25), "lf", "-1,234,567.25"},
    {"", hold(1e-10), "lf", "0"},
    {"", hold(1e-9), "lf", "0.000000001"},
    {"", hold(1.0000000001), "lf", "1"},
    {"", hold(0.123456789012), "lf", "0.12345679"},
    {"", hold(0.1f), "f", "0.1"},
    {"", hold(3.1415927f), "f", "3.1415927"},
    {"", hold(3.1415927410125732), "lf", "3.141592741"},
    {"", hold(0.75), "lf in", "0.75 in"},
    {"", hold(1234.5), "lg", "1,234.5"},
    {"", hold(12345.678901234), "lg", "12,345.6789"},
    {"", hold(1234.5), "le", "1.2345 E3"},
    {"", hold(0.75), "%.4lf", "0.7500"},
    {"Width", hold(2.5), "lf\n", "Width = 2.5\r\n"},
    {"Width", hold(2.5), "\nlf", "Width = 2.5\r\n"},
    // the other kinds
    {"", hold('A'), "c", "A"},
    {"", hold_text("hello"), "s", "hello"},
    {"", hold(std::int16_t{-5}), "hd", "-5"},
    {"", hold(std::uint16_t{200}), "hu", "200"},
    {"", hold(std::uint16_t{65535}), "hu", "65535"},
    {"", hold(std::int16_t{12345}), "d", "12,345"},
    {"", hold(std::int16_t{42}), "5d", "   42"},
    {"", hold(std::int16_t{12345}), "d\n", "12,345\r\n"},
    {"", hold(std::uint16_t{65535}), "u", "65,535"},
    {"", hold(std::int32_t{-1234567}), "ld", "-1,234,567"},
    {"", hold(std::uint32_t{4000000000u}), "lu", "4,000,000,000"},
    {"", hold(std::int32_t{1234}), "%8ld", "    1,234"},
    {"", hold(std::int32_t{1234}), "%08ld", "00,001,234"},
    {"", hold(std::int32_t{1234}), "ld in", "1,234 in"},
    {"Count", hold(std::int16_t{7}), "d", "Count = 7"},
    // bad format codes print the two messages and nothing else
    {"Label", hold(1.0), "q", "cf ERROR\r\nvpr ERROR\r\n"},
    {"Label", hold(1.0), "h", "cf ERROR\r\nvpr ERROR\r\n"},
    // format codes whose conversion is not the classified kind
    {"", hold(std::int32_t{2}), "hf", "2.000000"},
    {"", hold('Y'), "lf cm", "89.000000 cm"},
    {"", hold_text("abc"), "l", "%l"},
    // values beyond the buffers are cut, never written outside
    {"", hold(1e30), "lf", "1,000,000,000,000,000,000,000,000,000,0"},
    {"", hold_text("0123456789012345678901234567890123456789"), "s",
     "012345678901234567890123456789012345678"},
    {"", hold(std::int16_t{1}), "%45d", "                                       "},
    {"", hold(1.5), "lf mm at 20 DOT bar", "1.5 mm at 20 DOT "},
    // not finite
    {"", hold(std::numeric_limits<double>::infinity()), "lf", "1.#INF"},
    {"", hold(-std::numeric_limits<double>::infinity()), "le", "-1.#INF"},
    {"", hold(std::numeric_limits<double>::quiet_NaN()), "lg deg", "1.#QNAN deg"},
    {"", hold(std::numeric_limits<float>::signaling_NaN()), "e", "1.#QNAN"},
    {"", hold(std::numeric_limits<double>::signaling_NaN()), "%.3lf", "1.#QNAN"},
    {"", hold(std::numeric_limits<double>::infinity()), "%.4lf", "1.#INF"},
};

TEST(vpr, display_table) {
    for (const vpr_case& c : VPR_CASES)
        EXPECT_EQ(c.want, shown(c.label, c.value, c.fmt)) << '"' << c.fmt << '"';
}

const vpr_case ENG_CASES[] = {
    {"", hold(12345.678), "le", "12.345678 E3"},
    {"", hold(12345.678f), "e", "12.345677 E3"},
    {"", hold(12345.678), "le\n", "12.345678 E3\r\n"},
    {"", hold(12345.678), "%10.2le", "12.345678 E3"},
    {"", hold(0.000123f), "e", "123 E-6"},
    {"", hold(-4.5e-7), "lE", "-450 E-9"},
    {"", hold(0.5), "lE", "500 E-3"},
    {"", hold(1.0), "le", "1 E0"},
    {"", hold(100.0), "le", "100 E0"},
    {"", hold(1234567.0f), "e", "1.234567 E6"},
    {"", hold(123456789.0), "le", "123.456789 E6"},
    {"", hold(1e6), "lg", "1 E6"},
    {"", hold(12345678901.0), "lg", "12.345678901 E9"},
    {"", hold(9.87654321e-5), "lg", "98.7654321 E-6"},
    {"", hold(1.5), "lf deg", "1.5 E0 deg"},
    {"", hold(123456.0), "lg", "123,456"},
    {"", hold(999999.9999999999), "le", "1,000 E3"},
    {"", hold(-1e6), "le", "-1 E6"},
    {"", hold(-999999.9999999999), "le", "-1,000 E3"},
    {"", hold(1.5), "le\r\n", "1.5 E0\r\r\n"},
    {"", hold(1.5), "%le%%", "1.5 E0%"},
    {"", hold(1.5), "le %%", "1.5 E0"},  // a format code with a % is used unchanged
    {"", hold(1.5), "%le %d", "1.5 E0 %d"},
    // open choices: zero, denormals, a rest beyond the format buffer
    {"", hold(0.0), "le", "0 E0"},
    {"", hold(-0.0), "lE", "0 E0"},
    {"", hold(0.0f), "e in", "0 E0 in"},
    {"", hold(4.9406564584124654e-324), "le", "4.940656458 E-324"},
    {"", hold(-1e-310), "le", "-100 E-312"},
    {"", hold(2.5e-320), "le", "24.99972168 E-321"},  // the nearest denormal
    {"", hold(1e-308), "le", "10 E-309"},
    {"", hold(1.5e-45f), "e", "1.4012985 E-45"},
    {"", hold(1.5), "le 0123456789XYZ", "1.5 E0 01234567"},
    {"", hold(-1.2345678901234567e300), "le", "-1.23456789 E300"},
    {"", hold(1.7976931348623157e308), "le", "179.769313486 E306"},
};

TEST(vpr, engineering_table) {
    for (const vpr_case& c : ENG_CASES)
        EXPECT_EQ(c.want, shown(c.label, c.value, c.fmt)) << '"' << c.fmt << '"';
}

TEST(vpr, engineering_makes_no_report) {
    console_capture console;
    double tiny = 1e-315;
    double zero = 0;
    vpr("", &tiny, "le");
    vpr("", &zero, "le");
    EXPECT_EQ("", console.err());
}

}  // namespace
