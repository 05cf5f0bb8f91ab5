#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "prompt/prompt.h"
#include "prompt/stages.h"
#include "tests/child.h"

namespace {

// A value of any of the ten kinds, as the caller of vpr holds it.
struct held {
    alignas(8) unsigned char bytes[48];
};

template <typename T>
held hold(T v) {
    held h{};
    std::memcpy(h.bytes, &v, sizeof v);
    return h;
}

held text(const char* s) {
    held h{};
    std::memcpy(h.bytes, s, std::min(std::strlen(s), sizeof h.bytes - 1));
    return h;
}

std::string shown(const char* label, const held& v, const char* fmt) {
    console_capture console;
    vpr(label, v.bytes, fmt);
    return console.out();
}

struct cf_case {
    const char* fmt;
    int code;
};

const cf_case CF_CASES[] = {
    {"c", CF_CHAR},
    {"s", CF_STRING},
    {"hd", CF_SHORT},
    {"hu", CF_USHORT},
    {"d", CF_INT},
    {"i", CF_INT},
    {"u", CF_UINT},
    {"ld", CF_LONG},
    {"lu", CF_ULONG},
    {"f", CF_FLOAT},
    {"e", CF_FLOAT},
    {"G", CF_FLOAT},
    {"lf", CF_DOUBLE},
    {"Le", CF_DOUBLE},
    {"%10.4lf", CF_DOUBLE},
    {"l", CF_STRING},
    {"L", CF_STRING},
    {"lx", CF_STRING},
    {"h", -3},
    {"hl", -1},
    {"", -1},
    {"q", -1},
    {"hf", CF_LONG},
    {"hlf", CF_FLOAT},
    {"hld", CF_INT},
    {"lf cm", CF_CHAR},
    {"lf sec", CF_CHAR},
    {"lf deg", CF_DOUBLE},
    {"du", CF_UINT},
    {"df", CF_FLOAT},
    {"ulf", CF_DOUBLE},
    {"hlu", CF_UINT},
};

TEST(cf, classification_table) {
    for (const cf_case& c : CF_CASES) {
        console_capture console;
        EXPECT_EQ(c.code, cf(c.fmt)) << '"' << c.fmt << '"';
        EXPECT_EQ(c.code < 0 ? "cf ERROR\r\n" : "", console.out()) << '"' << c.fmt << '"';
    }
}

struct ndec_case {
    held value;
    const char* fmt;
    int want;
};

const ndec_case NDEC_CASES[] = {
    {hold(0.75), "lf", 2},
    {hold(1.5), "lf", 1},
    {hold(1.0 / 3), "lf", 9},
    {hold(1e-10), "lf", 0},
    {hold(1e-9), "lf", 9},
    {hold(0.123456789012), "lf", 8},
    {hold(0.1f), "f", 1},
    {hold(0.1), "lf", 1},
    {hold(static_cast<double>(0.1f)), "lf", 9},
    {hold(3.1415927f), "f", 7},
    {hold(12345.678901234), "lg", NDEC_MAX},
    {hold(1234.5), "le", 4},
    {hold(1e6), "lg", 0},
    {hold(std::numeric_limits<double>::infinity()), "lf", NDEC_MAX},
    {hold(3.4028235e38f), "e", 7},  // the largest float, no trap on the way
    {hold(1e300), "lf", NDEC_MAX},  // trial texts cut to the trial buffer
};

TEST(ndec, fewest_decimals_table) {
    for (const ndec_case& c : NDEC_CASES)
        EXPECT_EQ(c.want, ndec(c.value.bytes, c.fmt)) << c.fmt;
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
    {"", text("hello"), "s", "hello"},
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
    {"", text("abc"), "l", "%l"},
    // values beyond the buffers are cut, never written outside
    {"", hold(1e30), "lf", "1,000,000,000,000,000,000,000,000,000,0"},
    {"", text("0123456789012345678901234567890123456789"), "s",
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

struct group_case {
    const char* before;
    bool eng;
    const char* after;
};

const group_case GROUP_CASES[] = {
    {"1234567", false, "1,234,567"},
    {"-1234567", false, "-1,234,567"},
    {"1234", false, "1,234"},
    {"123", false, "123"},
    {"12", false, "12"},
    {"-123", false, "-123"},
    {"-1234.5", false, "-1,234.5"},
    {"1234567.25", false, "1,234,567.25"},
    {"1234.5678", false, "1,234.5678"},
    {"0.75", false, "0.75"},
    {"-123.5", false, "-123.5"},
    {"4294967295", false, "4,294,967,295"},
    {"-2147483648", false, "-2,147,483,648"},
    {"65535", false, "65,535"},
    {"    1234", false, "    1,234"},
    {"00001234", false, "00,001,234"},
    {"1234 in", false, "1,234 in"},
    {"", false, ""},
    {"abc", false, "abc"},
    {"12.5 E3", true, "12.5 E3"},
    {"12 E3", true, "12 E3"},
    {"123 E-6", true, "123 E-6"},
    {"-450 E-9", true, "-450 E-9"},
    {"1000 E3", true, "1,000 E3"},
    {"-1000 E3", true, "-1,000 E3"},
    {"1234567890.123456789", false, "1,234,567,890.123456789"},
    {"123456789012345678901234567890123456789", false, "123,456,789,012,345,678,901,234,567,890"},
};

TEST(group, table) {
    for (const group_case& c : GROUP_CASES) {
        char buf[VPR_TEXT + 4];
        std::memset(buf, '#', sizeof buf);
        std::strcpy(buf, c.before);
        vpr_group(buf, VPR_TEXT, c.eng);
        EXPECT_STREQ(c.after, buf) << '"' << c.before << '"';
        for (std::size_t i = VPR_TEXT; i < sizeof buf; ++i)
            EXPECT_EQ('#', buf[i]);
    }
}

}  // namespace
