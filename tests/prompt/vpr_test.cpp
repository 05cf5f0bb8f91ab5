#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "prompt/prompt.h"
#include "prompt/vpr_internal.h"
#include "runtime/fp/fpenv.h"
#include "runtime/num/fpbits.h"
#include "runtime/num/xreal.h"
#include "tests/support/child.h"
#include "tests/support/support.h"

namespace {

std::string shown(const char* label, const held& v, const char* fmt) {
    console_capture console;
    vpr(label, static_cast<const void*>(v.bytes), fmt);
    return console.out();
}

struct vpr_case {
    const char* label;
    held value;
    const char* fmt;
    std::string want;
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
    // under f a whole number below 10^16 written from its integer, at its edges: the
    // largest, the first past 2^53, one beyond (10^16 goes through its form), a
    // single's, a fraction one unit off a whole number, a rest with the exponent letter
    {"", hold(9999999999999998.0), "lf", "9,999,999,999,999,998"},
    {"", hold(-9007199254740994.0), "lf", "-9,007,199,254,740,994"},
    {"", hold(1e16), "lf", "10,000,000,000,000,000"},
    {"", hold(16777216.0f), "f", "16,777,216"},
    {"", hold(0x1.0000000000001p+0), "lf", "1"},
    {"", hold(0x1.8p+0), "lf", "1.5"},
    {"", hold(1000.0), "lf Em", "1 E3 Em"},
    // under g a whole double shows as itself where it keeps fixed notation: one digit,
    // or no trailing zero and at most ten digits; else in engineering notation
    {"", hold(0.0), "lg", "0"},
    {"", hold(-0.0), "lg", "0"},
    {"", hold(-7.0), "lg", "-7"},
    {"", hold(10.0), "lg", "10 E0"},
    {"", hold(12.0), "lG mm", "12 mm"},
    {"", hold(1200.0), "lg", "1.2 E3"},
    {"", hold(1234567891.0), "lg", "1,234,567,891"},  // ten digits: ndec NDEC_MAX
    {"", hold(-1234567891.0), "lg", "-1,234,567,891"},
    {"", hold(1234567890.0), "lg", "1.23456789 E9"},
    {"", hold(12345678901.0), "lg", "12.345678901 E9"},  // eleven: no count holds it
    {"", hold(1001.0), "lg E", "1.001 E3 E"},            // the rest's E
    // below 2^-30 "0" by the binary exponent alone, at 2^-30 through ndec: alike
    {"", hold(0x1p-30), "lf", "0"},
    {"", hold(0x1.fffffffffffffp-31), "lf", "0"},
    {"", hold(-0x1p-30), "lF", "-0"},
    {"", hold(-0x1.fffffffffffffp-31), "lF", "-0"},
    {"", hold(-0x1p-1074), "lf in", "-0 in"},
    {"", hold(-0.0), "lf", "0"},
    {"", hold(-0x1p-31f), "f", "-0"},
    {"", hold(0x1p-31), "lf E", "465.661287308 E-12 E"},  // the rest's E: engineering
    // under f a whole part of 31 digits (30 with a minus) goes to engineering notation,
    // from the least magnitude whose form has them on, and not one double below
    {"", hold(1e30), "lf", "1 E30"},
    {"", hold(0x1.93e5939a08ce9p+99), "lf", "999,999,999,999,999,900,000,000,000,000"},
    {"", hold(-1e29), "lf", "-99,999,999,999,999,990,000,000,000,000"},
    {"", hold(-1.0000000000000001e29), "lf", "-100 E27"},
    {"", hold(1.5e30), "lf", "1.5 E30"},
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
    // under g the exponent after rounding to the count's digits decides the form: -4 and
    // below the count fixed, -5 and from the count on the exponent form
    {"", hold(0.0001), "lg", "0.0001"},
    {"", hold(0.00001), "lg", "10 E-6"},
    {"", hold(0.000099999999999), "lg", "0.0001"},  // the rounding carries into -4
    {"", hold(-0.00012345), "lG", "-0.00012345"},
    {"", hold(999999999.5), "lg", "999,999,999.5"},
    {"", hold(9999999999.0), "lg", "9,999,999,999"},
    {"", hold(1234567890.5), "lg", "1,234,567,891"},  // ten digits, NDEC_MAX
    {"", hold(123456789.25), "lg", "123,456,789.3"},
    {"", hold(99999.99999999999), "lg", "100 E3"},  // carries to the count's exponent
    {"", hold(9.9999999996), "lg", "10 E0"},
    {"", hold(0.75), "%.4lf", "0.7500"},
    // a real's conversion at the front of its format, without flags or width, of at most
    // ten decimals, written by the number's own writers; one more decimal, a text in
    // front, a width or a flag make it a field: the same text either way
    {"", hold(1.5), "%lf", "1.500000"},
    {"", hold(-1234.5), "%lf mm", "-1,234.500000 mm"},
    {"", hold(2.0 / 3), "%.10lf", "0.6666666667"},
    {"", hold(2.0 / 3), "%.11lf", "0.66666666667"},
    {"", hold(1e15), "%.10lf", "1,000,000,000,000,000.0000000000"},  // past 15 kept digits
    {"", hold(999.9995), "%.3lf", "1,000.000"},
    {"", hold(1.1f), "%.10f", "1.1000000238"},
    {"", hold(1e-300), "%.3lf", "0.000"},
    {"", hold(-1e-300), "%.3lf", "-0.000"},
    {"", hold(-0.0), "%.2lf", "0.00"},
    {"", hold(2.5), "%.0lf%%", "3%"},
    {"", hold(1.5), "x%.2lf", "x1.50"},
    {"", hold(1.5), "%5.2lf", " 1.50"},
    {"", hold(1.5), "%+.2lf", "+1.50"},
    {"", hold(std::numeric_limits<double>::infinity()), "%.10lf", "1.#INF000000"},
    {"", hold(-std::numeric_limits<double>::quiet_NaN()), "%.10lf x", "-1.#QNAN00000 x"},
    // under g the layout's exponent form decides; under e every value goes, and under f
    // a whole part too long by the magnitude's bits, from the least double on
    {"", hold(123456.0), "%lg", "123,456"},
    {"", hold(1234567.0), "%lg", "1.234567 E6"},
    {"", hold(0.0001), "%lg", "0.0001"},
    {"", hold(0.00001), "%lg", "10 E-6"},
    {"", hold(0.1), "%.10lg", "0.1"},
    {"", hold(123.456), "%.2lf e", "123.456 E0 e"},
    {"", hold(0x1.93e5939a08ce9p+99), "%.0lf", "999,999,999,999,999,900,000,000,000,000"},
    {"", hold(0x1.93e5939a08ceap+99), "%.0lf", "1 E30"},
    {"", hold(-0x1.431e0fae6d721p+96), "%.0lf", "-99,999,999,999,999,990,000,000,000,000"},
    {"", hold(-0x1.431e0fae6d722p+96), "%.0lf", "-100 E27"},
    {"Width", hold(2.5), "lf\n", "Width = 2.5\r\n"},
    {"Width", hold(2.5), "\nlf", "Width = 2.5\r\n"},
    // the other kinds
    {"", hold('A'), "c", "A"},
    {"", hold('\n'), "c", "\r\n"},  // a line end of the value, not of the code
    {"", hold_text("a\nb\n"), "s", "a\r\nb\r\n"},
    {"", hold('\0'), "%c|", ""},  // the text ends at the character 0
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
    // a number never loses a character to the 39 of the text: the padding of the field
    // width gives way first, then a real goes to engineering notation, then the zeros of
    // an integer's precision; text behind the number, and a text value, are cut last
    {"", hold(1e30), "lf", "1 E30"},
    {"", hold(1e27), "lf", "1,000,000,000,000,000,000,000,000,000"},
    {"", hold(3.4028235e38f), "f", "340.28235 E36"},
    {"", hold(1.7976931348623157e308), "lf", "179.769313486 E306"},
    {"", hold(1e22), "lf 123456789012", "10 E21 12345678"},
    {"", hold(0.75), "%45le", "750 E-3"},
    {"", hold(0.75), "%.60lf", "750 E-3"},
    {"", hold(0.75), "%60.3lf", "                                  0.750"},
    {"", hold(-0.75), "%060.3lf", "-00,000,000,000,000,000,000,000,000.750"},
    {"", hold(123456789.0), "%50.2lf mm", "                      123,456,789.00 mm"},
    {"", hold(std::int16_t{42}), "%99999999d", "                                     42"},
    {"", hold(std::int16_t{1}), "%45d", "                                      1"},
    {"", hold(std::int16_t{42}), "%-45d in", "42" + std::string(34, ' ') + " in"},
    {"", hold(std::int32_t{1234}), "%045ld", "000,000,000,000,000,000,000,000,001,234"},
    {"", hold(std::int16_t{42}), "%.45d", "000,000,000,000,000,000,000,000,000,042"},
    {"", hold(std::int32_t{-2147483647 - 1}), "%50ld in",
     std::string(22, ' ') + "-2,147,483,648 in"},
    {"", hold('A'), "%45c", "                                      A"},
    {"", hold(std::numeric_limits<double>::infinity()), "%.60lf",
     "1.#INF000000000000000000000000000000000"},
    {"", hold_text("0123456789012345678901234567890123456789"), "s",
     "012345678901234567890123456789012345678"},
    {"", hold_text("text"), "%50s", "                                   text"},
    // the format buffer holds 19 characters: the built format cuts the rest behind the
    // conversion letter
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
    // scaled by the nearest 10^23 (the even one, half a unit below 10^23) and the nearest
    // 10^210: the mantissa rounds as the value itself does, 67.18334177549998 and
    // 4.7312570684999
    {"", hold(0x1.44e0f2e1bb337p-74), "le", "67.183341775 E-24"},
    {"", hold(0x1.8e3160c1d7286p-696), "le", "4.731257068 E-210"},
    {"", hold(-0x1.44e0f2e1bb337p-74), "lE", "-67.183341775 E-24"},
    {"", hold(0x1.8e3160c1d7286p-696), "lg", "4.731257068 E-210"},
    // on both sides of the step of the logarithm below 10^3 (four doubles below 1000):
    // the exponent 2 and the mantissa 999.99999999999x, or the exponent 3, a mantissa
    // below 1 and three more steps, show alike
    {"", hold(0x1.f3ffffffffffbp+9), "le", "1,000 E0"},
    {"", hold(0x1.f3ffffffffffcp+9), "le", "1,000 E0"},
};

TEST(vpr, engineering_table) {
    for (const vpr_case& c : ENG_CASES)
        EXPECT_EQ(c.want, shown(c.label, c.value, c.fmt)) << '"' << c.fmt << '"';
}

// Text beside the number, in the format code: only the number is grouped, and an
// integer shows at the width and sign of the kind the code names.
const vpr_case BESIDE_CASES[] = {
    {"A", hold(0.75), "lf in.\n", "A = 0.75 in.\r\n"},
    {"B", hold(1234567.5), "lf in.\n", "B = 1,234,567.5 in.\r\n"},
    {"C", hold(-1e300), "lf  in.\n", "C = -1 E300  in.\r\n"},
    {"P", hold(1234.5), "%.2lf ft.\n", "P = 1,234.50 ft.\r\n"},
    {"N", hold(std::int32_t{1234567}), "ld 12\n", "N = 1,234,567 12\r\n"},
    {"Q", hold(std::int32_t{1234567}), "No. %ld\n", "Q = No. 1,234,567\r\n"},
    {"V", hold(std::int32_t{100000}), "%d ml\n", "V = 100,000 ml\r\n"},
    {"C", hold(std::uint16_t{40000}), "%d uA\n", "C = 40,000 uA\r\n"},
    {"", hold(std::uint32_t{4000000000u}), "%d lbu", "4,000,000,000 lbu"},
    {"", hold(std::int32_t{-1234567}), "%12d mL", "    -1,234,567 mL"},
    {"", hold(std::int32_t{1234}), "%-8ld|2", "1,234    |2"},
    {"", hold(std::int32_t{1234}), "%ld.%ld", "1,234.%ld"},
    {"", hold(std::int32_t{1234}), "%.6ld 10", "001,234 10"},
    {"", hold(1234.5), "%8.1lf m.", "  1,234.5 m."},
    {"", hold(12345.678), "Len %le mm.", "12.345678 E3 mm."},
    {"", hold(1234567.0), "lg 1.5", "1,234,567 1.5"},
    {"", hold(1000.0), "%.0lf 100%%", "1,000 100%"},
    {"", hold(1000.0), "lf 100%%", "lf 100%"},  // a '%' makes the code a format
    {"", hold(0.5), "lf x2.5", "0.5 x2.5"},
};

TEST(vpr, text_beside_the_number) {
    for (const vpr_case& c : BESIDE_CASES)
        EXPECT_EQ(c.want, shown(c.label, c.value, c.fmt)) << '"' << c.fmt << '"';
}

// A unit apart from the format code: the display's text without its line ends, a blank
// and the unit as text, then the code's line end.
struct vpru_case {
    const char* label;
    held value;
    const char* fmt;
    const char* unit;
    std::string want;
};

const vpru_case VPRU_CASES[] = {
    {"R", hold(12.5), "lf\n", "%", "R = 12.5 %\r\n"},
    {"K", hold(std::int16_t{12}), "d\n", "pcs", "K = 12 pcs\r\n"},  // no s of a text code
    {"L", hold(1234.5), "lf", "in.", "L = 1,234.5 in."},
    {"W", hold(2.5), "\nlf", "mm", "W = 2.5 mm\r\n"},
    {"W", hold(2.5), "%.1lf\n\n", "mm", "W = 2.5 mm\r\n"},  // one line end, last
    {"W", hold(2.5), "lf\n", "", "W = 2.5\r\n"},
    {"W", hold(2.5), "lf\n", nullptr, "W = 2.5\r\n"},
    {"", hold(1.5), "le", "deg", "1.5 E0 deg"},
    {"", hold(1.5), "lf", "%s%d%n", "1.5 %s%d%n"},
    {"", hold(1.5), "lf", "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm",
     "1.5 " + std::string(34, 'm')},
    // the unit stands outside the 39 characters of the number's text
    {"", hold(1e27), "lf", "mm", "1,000,000,000,000,000,000,000,000,000 mm"},
    {"X", hold(1.5), "q", "in", "cf ERROR\r\nvpr ERROR\r\n"},
};

TEST(vpr, vpru_shows_the_unit_apart) {
    for (const vpru_case& c : VPRU_CASES) {
        console_capture console;
        vpru(c.label, static_cast<const void*>(c.value.bytes), c.fmt, c.unit);
        EXPECT_EQ(c.want, console.out()) << '"' << c.fmt << '"';
    }
}

// A number shown is the number held: random values of every kind under random format
// codes, with flags, widths and precisions up to 60 and a unit behind. The text never
// passes 39 characters, and the number in it (commas removed, " E" read as an exponent)
// is the value to the decimals shown; a text value shows as it is, or its first
// characters.
//
// The reference is worked in the runtime's extended reals, whose range reaches far below
// the least double: a long double is no wider than a double on some targets, and the
// powers of ten of a value shown near the least double are denormal there.
struct number_shown {
    rt_xreal digits;  // the digits shown as a whole number, with the sign
    int decimals;
    int exponent;
    bool eng;  // with " E" and an exponent
    bool found;
};

// The operations of the reference: the values it meets are far inside the extended range,
// and the roundings are some 2^-64 of them, so the kind raised is of no interest.
rt_xreal xmul(rt_xreal a, rt_xreal b) {
    int kind = 0;
    return rt_xmulq(a, b, &kind);
}
rt_xreal xadd(rt_xreal a, rt_xreal b) {
    int kind = 0;
    return rt_xaddq(a, b, &kind);
}
rt_xreal xsub(rt_xreal a, rt_xreal b) {
    int kind = 0;
    return rt_xsubq(a, b, &kind);
}
double xdouble(rt_xreal a) {
    int kind = 0;
    return rt_xtodoubleq(a, &kind);
}
rt_xreal xabs(rt_xreal a) {
    a.se &= 0x7FFF;
    return a;
}
// a <= b, of two values that are not negative: the exponent first, then the significand.
bool xle(rt_xreal a, rt_xreal b) {
    return a.se < b.se || (a.se == b.se && a.m <= b.m);
}
// 10^n by squaring; a negative power is one quotient, 1 / 10^-n.
rt_xreal xpow10(int n) {
    rt_xreal r = rt_xof(1), p = rt_xof(10);
    for (unsigned k = static_cast<unsigned>(n < 0 ? -n : n); k != 0; k >>= 1, p = xmul(p, p))
        if (k & 1) r = xmul(r, p);
    int kind = 0;
    return n < 0 ? rt_xdivq(rt_xof(1), r, &kind) : r;
}

number_shown read_number(const std::string& t) {
    number_shown r{rt_xof(0), 0, 0, false, false};
    std::size_t i = t.find_first_not_of(' ');
    if (i == std::string::npos) return r;
    bool neg = t[i] == '-';
    if (t[i] == '-' || t[i] == '+') ++i;
    rt_xreal v = rt_xof(0);
    const rt_xreal ten = rt_xof(10);
    bool digits = false;
    for (; i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == ','); ++i)
        if (t[i] != ',') {
            v = xadd(xmul(v, ten), rt_xof(t[i] - '0'));
            digits = true;
        }
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
            v = xadd(xmul(v, ten), rt_xof(t[i] - '0'));
            ++r.decimals;
            digits = true;
        }
    if (t.compare(i, 2, " E") == 0) {
        r.exponent = std::atoi(t.c_str() + i + 2);
        r.eng = true;
    }
    if (neg) v.se ^= 0x8000;
    r.digits = v;
    r.found = digits;
    return r;
}

struct random_display {
    std::mt19937_64 rng{77};
    int below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

    // "%", flags, width, precision: each part there or not, widths and precisions to 60.
    std::string field(bool reals) {
        std::string f;
        if (rng() & 1) {
            f += '%';
            for (char c : std::string("-+ 0#"))
                if (below(4) == 0 && (reals || c != '#')) f += c;
        }
        if (rng() & 1) f += std::to_string(below(61));
        if (f.size() && f[0] == '%' && rng() & 1) f += "." + std::to_string(below(61));
        return f;
    }
    double real() {
        switch (below(3)) {
            case 0: {
                double v;
                do {
                    v = std::bit_cast<double>(rng());
                } while (rt_isnan(v) || rt_isinf(v));
                return v;
            }
            case 1:
                return (rng() & 1 ? -1 : 1) * std::pow(10.0, below(80) - 40) *
                       std::ldexp(double(rng() >> 11), -53);
            default:
                return (rng() & 1 ? -1 : 1) * below(100000) * std::pow(10.0, below(12) - 6);
        }
    }
};

template <typename T>
std::string render(const T& value, std::int8_t code, const std::string& fmt) {
    vpr_val x = vpr_fetch(code, &value, fmt.c_str());
    char text[VPR_WORK];
    std::size_t n = vpr_render(&x, text);
    return std::string(text, n);
}

TEST(vpr, the_number_shown_is_the_number_held) {
    random_display gen;
    // units with a point or a digit, or a letter that changes the kind's width or sign
    const char* const units[] = {"", " in", " mm", "\n", " in.", " 12", " ml", " uA"};
    const char* const ints[] = {"hd", "hu", "d", "i", "u", "ld", "lu"};
    for (int i = 0; i < 200000; ++i) {
        std::string unit = units[gen.below(8)];
        int kind = gen.below(10);
        std::string fmt;
        std::string text;
        double want;
        if (kind < 7) {  // the integer kinds, their own widths
            fmt = gen.field(false) + ints[kind] + unit;
            std::int8_t code = cf(fmt.c_str());
            std::uint64_t bits = gen.rng();
            switch (code) {
                case CF_SHORT:
                case CF_INT:
                    want = static_cast<std::int16_t>(bits);
                    text = render(static_cast<std::int16_t>(bits), code, fmt);
                    break;
                case CF_USHORT:
                case CF_UINT:
                    want = static_cast<std::uint16_t>(bits);
                    text = render(static_cast<std::uint16_t>(bits), code, fmt);
                    break;
                case CF_LONG:
                    want = static_cast<std::int32_t>(bits);
                    text = render(static_cast<std::int32_t>(bits), code, fmt);
                    break;
                default:
                    want = static_cast<std::uint32_t>(bits);
                    text = render(static_cast<std::uint32_t>(bits), code, fmt);
                    break;
            }
            ASSERT_LT(text.size(), VPR_TEXT) << fmt;
            number_shown got = read_number(text);
            // "%.0d" shows nothing of a zero
            if (!got.found && want == 0) continue;
            EXPECT_EQ(want, xdouble(got.digits)) << '"' << fmt << "\\" << text << '"';
        } else if (kind < 9) {  // reals, double and single
            bool dbl = kind == 7;
            fmt = gen.field(true) + (dbl ? "l" : "") + "fFeEgG"[gen.below(6)] + unit;
            double v = gen.real();
            if (!dbl) {
                v = std::fabs(v) < FLT_MAX ? static_cast<float>(v) : 1.5f;
                text = render(static_cast<float>(v), CF_FLOAT, fmt);
            } else {
                text = render(v, CF_DOUBLE, fmt);
            }
            ASSERT_LT(text.size(), VPR_TEXT) << fmt;
            number_shown got = read_number(text);
            ASSERT_TRUE(got.found) << '"' << fmt << "\\" << text << '"';
            rt_xreal place = xpow10(got.exponent - got.decimals);
            rt_xreal off = xabs(xsub(xmul(got.digits, place), rt_xof(v)));
            // A single's engineering mantissa is rounded to a single at each step, a few
            // of its last places.
            rt_xreal held = xmul(xabs(rt_xof(v)), rt_xof(!dbl && got.eng ? 0x1p-21 : 4e-15));
            rt_xreal bound = xadd(xmul(place, rt_xof(0.5 * (1 + 1e-12))), held);
            EXPECT_TRUE(xle(off, bound))
                << xdouble(off) << " > " << xdouble(bound) << ": " << std::hexfloat << v << " \""
                << fmt << "\\" << text << '"';
        } else if (gen.rng() & 1) {  // characters
            char c = static_cast<char>('a' + gen.below(26));
            fmt = gen.field(false) + "c" + unit;
            text = render(c, CF_CHAR, fmt);
            ASSERT_LT(text.size(), VPR_TEXT) << fmt;
            ASSERT_EQ(unit, text.substr(text.size() - unit.size())) << fmt << '\\' << text;
            std::string field = text.substr(0, text.size() - unit.size());
            EXPECT_EQ(std::string(1, c), field.substr(field.find_first_not_of(' '), 1));
            EXPECT_EQ(std::string::npos, field.find_first_not_of(' ', field.find(c) + 1));
        } else {  // texts
            std::string value(static_cast<std::size_t>(gen.below(46)), 'x');
            for (char& c : value)
                c = static_cast<char>('a' + gen.below(26));
            fmt = gen.field(false) + "s" + unit;
            text = render(*value.c_str(), CF_STRING, fmt);
            ASSERT_LT(text.size(), VPR_TEXT) << fmt;
            std::string tail = text.substr(text.find_first_not_of(' ') == std::string::npos
                                               ? text.size()
                                               : text.find_first_not_of(' '));
            std::size_t p = fmt.find('.');
            std::string visible = p == std::string::npos
                                      ? value
                                      : value.substr(0, std::strtoul(fmt.c_str() + p + 1, 0, 10));
            if (visible.size() < VPR_TEXT)
                EXPECT_NE(std::string::npos, text.find(visible)) << fmt << '\\' << text;
            else
                EXPECT_EQ(visible.substr(0, tail.size()), tail) << fmt << '\\' << text;
        }
    }
}

// What gives way, against every width and precision tried in turn: under a '%' format
// with text around its conversion, the text shown is the rendering as it stands when that
// fits; else the widest field that fits; else, for a finite real, engineering notation;
// else the most precision zeros that fit; else the text cut. Kinds, flags, widths and
// precisions around the 39 characters of the text, and beyond them.
struct fitted_kind {
    std::int8_t code;
    const char* letters;  // the kind's own, so that the conversion renders as it is
};

// The number alone, grouped as the display groups it: a comma three places in front of
// its last point, or two in front of its last digit, then every three places toward its
// start, where a digit stands in front.
std::string grouped(std::string t) {
    std::size_t dot = t.rfind('.');
    std::size_t digit = t.find_last_of("0123456789");
    if (dot == std::string::npos && digit == std::string::npos) return t;
    long at = dot != std::string::npos ? long(dot) - 3 : long(digit) - 2;
    for (; at > 0; at -= 3)
        if (std::isdigit(static_cast<unsigned char>(t[at - 1]))) t.insert(at, ",");
    return t;
}

TEST(vpr, fitting_against_every_width_and_precision) {
    const fitted_kind kinds[] = {
        {CF_SHORT, "hd"},  {CF_USHORT, "hu"}, {CF_INT, "d"},   {CF_INT, "i"},   {CF_UINT, "u"},
        {CF_LONG, "ld"},   {CF_ULONG, "lu"},  {CF_LONG, "he"}, {CF_LONG, "hg"}, {CF_LONG, "hf"},
        {CF_DOUBLE, "lf"}, {CF_DOUBLE, "lg"}, {CF_FLOAT, "f"}, {CF_CHAR, "c"},  {CF_STRING, "s"}};
    const char* const befores[] = {"", "No. ", "Total of "};
    const char* const afters[] = {"", " mm", " in a box"};
    random_display gen;
    int failures = 0;
    for (int i = 0; i < 40000 && failures < 10; ++i) {
        const fitted_kind& kind = kinds[gen.below(15)];
        std::string flags;
        for (char c : std::string("-+ 0#"))
            if (gen.below(3) == 0) flags += c;
        long w = gen.below(4) == 0 ? -1 : gen.below(8) == 0 ? 99999999 : gen.below(46);
        long p = gen.below(3) == 0 ? -1 : gen.below(8) == 0 ? 99999999 : gen.below(46);
        std::string before = befores[gen.below(3)];
        std::string after = afters[gen.below(3)];
        auto conversion = [&](long cw, long cp) {
            return "%" + flags + (cw > 0 ? std::to_string(cw) : "") +
                   (p >= 0 ? "." + std::to_string(cp) : "") + kind.letters;
        };
        std::string form = before + conversion(w, p) + after;
        if (form.size() >= VPR_FORM) continue;

        // The value, of the kind's width.
        std::uint64_t bits = gen.rng();
        std::string str(static_cast<std::size_t>(gen.below(46)), 'x');
        alignas(8) unsigned char value[8];
        rt_val v;
        switch (kind.code) {
            case CF_CHAR:
                value[0] = static_cast<unsigned char>('a' + gen.below(26));
                v = rt_int(static_cast<signed char>(value[0]));
                break;
            case CF_STRING:
                v = rt_text(str.c_str());
                break;
            case CF_SHORT:
            case CF_INT: {
                std::int16_t n = static_cast<std::int16_t>(bits);
                std::memcpy(value, &n, sizeof n);
                v = rt_int(n);
                break;
            }
            case CF_USHORT:
            case CF_UINT: {
                std::uint16_t n = static_cast<std::uint16_t>(bits);
                std::memcpy(value, &n, sizeof n);
                v = rt_uint(n);
                break;
            }
            case CF_LONG: {
                std::int32_t n = static_cast<std::int32_t>(bits >> (gen.below(32)));
                std::memcpy(value, &n, sizeof n);
                v = rt_int(n);
                break;
            }
            case CF_ULONG: {
                std::uint32_t n = static_cast<std::uint32_t>(bits >> (gen.below(32)));
                std::memcpy(value, &n, sizeof n);
                v = rt_uint(n);
                break;
            }
            default: {
                double d = gen.below(4) == 0 ? (bits & 1 ? -1 : 1) * HUGE_VAL : gen.real();
                if (kind.code == CF_FLOAT) {
                    float s = std::fabs(d) < FLT_MAX || rt_isinf(d) ? static_cast<float>(d) : 1.5f;
                    std::memcpy(value, &s, sizeof s);
                    d = s;
                } else {
                    std::memcpy(value, &d, sizeof d);
                }
                v = rt_real(d);
                break;
            }
        }
        const void* held = kind.code == CF_STRING ? static_cast<const void*>(str.c_str()) : value;
        bool grouping = kind.code > CF_USHORT;
        auto text = [&](long cw, long cp) {
            char number[600];
            rt_snprintf(number, sizeof number, conversion(cw, cp).c_str(), v);
            return before + (grouping ? grouped(number) : number) + after;
        };
        bool finite = v.kind == RT_VREAL && rt_isfinite(v.d);

        // The reference: each width from the widest down, then each precision.
        std::string want = text(w, p);
        bool eng = finite && text(0, p).find_first_of("eE") != std::string::npos;
        if (!eng && want.size() >= VPR_TEXT) {
            long cw = std::min(w, long(VPR_TEXT - 1));
            while (cw >= 0 && text(cw, p).size() >= VPR_TEXT)
                --cw;
            if (cw >= 0) {
                want = text(cw, p);
            } else if (finite) {
                eng = true;
            } else {
                long cp = p;
                if (p >= 0 && kind.code != CF_CHAR && kind.code != CF_STRING) {
                    long least = v.kind == RT_VREAL ? 0 : 1;
                    cp = std::min(p, long(VPR_TEXT - 1));
                    while (cp > least && text(0, cp).size() >= VPR_TEXT)
                        --cp;
                }
                want = text(0, cp).substr(0, VPR_TEXT - 1);
            }
        }

        vpr_val x = vpr_fetch(kind.code, held, form.c_str());
        char got[VPR_WORK];
        std::size_t n = 0;
        bool fitted = vpr_first(&x, got, &n);
        if (fitted != !eng || (fitted && want != std::string(got, n))) {
            ++failures;
            ADD_FAILURE() << '"' << form << "\": \"" << (fitted ? std::string(got, n) : "eng")
                          << "\" against \"" << (eng ? "eng" : want) << '"';
        }
    }
}

TEST(vpr, null_label_value_and_format_code) {
    double v = 2.5;
    struct {
        const char* label;
        const void* value;
        const char* fmt;
        const char* want;
    } const cases[] = {
        {nullptr, &v, "lf", "2.5"},
        {"Label", nullptr, "lf", "vpr ERROR\r\n"},
        {nullptr, nullptr, "lf", "vpr ERROR\r\n"},
        {"Label", &v, nullptr, "cf ERROR\r\nvpr ERROR\r\n"},
    };
    for (const auto& c : cases) {
        console_capture console;
        vpr(c.label, c.value, c.fmt);
        EXPECT_EQ(c.want, console.out())
            << (c.label ? c.label : "null") << ' ' << (c.fmt ? c.fmt : "null");
    }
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
