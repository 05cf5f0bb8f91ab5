#include "runtime/fmt/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "runtime/fp/fpenv.h"
#include "tests/support/child.h"

namespace {

struct fmt_case {
    const char* fmt;
    rt_val value;
    const char* want;
};

const double INF = std::numeric_limits<double>::infinity();

const fmt_case FORMAT_CASES[] = {
    // rounding from the 16-digit form, half away from zero on its next digit
    {"%.2f", rt_real(0.125), "0.13"},        // exactly half: away from zero, not to even
    {"%.2f", rt_real(2.675), "2.68"},        // the double is below 2.675, its 16 digits are not
    {"%.4f", rt_real(1.03125), "1.0313"},    // half at the 5th decimal
    {"%.2e", rt_real(1505000), "1.51e+06"},  // half under e
    {"%.0f", rt_real(2.5), "3"},             // half at the units
    {"%.0f", rt_real(0.5), "1"},             // half below the first place: a new digit
    {"%.1f", rt_real(0.35), "0.4"},          // the double is below 0.35
    {"%.0f", rt_real(123456789012345678.0), "123456789012345700"},  // past the 16th digit: zeros
    {"%.3f", rt_real(0.1), "0.100"},
    {"%.20f", rt_real(0.1), "0.10000000000000000000"},  // no binary tail past the 16th digit
    {"%.1f", rt_real(0.04999), "0.0"},  // only the next digit counts, not those behind it
    {"%.2f", rt_real(0.005), "0.01"},   // half, behind zeros
    {"%.2f", rt_real(0.0049), "0.00"},  // the digit behind the decimals is the first, 4
    {"%.17e", rt_real(1.0 / 3), "3.33333333333333300e-01"},  // digits 17 and 18 are zeros
    // ties at the 16th digit go to even
    {"%.0f", rt_real(1000000000000000.5), "1000000000000000"},    // a 17th digit 5: even stays
    {"%.1f", rt_real(1000000000000000.5), "1000000000000000.0"},  // 16 digits, then decimals
    {"%.0f", rt_real(1000000000000001.5), "1000000000000002"},    // odd goes up to even
    // carries that add a digit
    {"%.3f", rt_real(9.9996), "10.000"},   // one more digit before the point
    {"%.2e", rt_real(9.999), "1.00e+01"},  // the exponent goes up
    {"%.0f", rt_real(99.5), "100"},        // a carry through every digit
    {"%g", rt_real(999999.5), "1e+06"},    // the carry reaches the precision: exponent form
    // signs
    {"%.2f", rt_real(-0.001), "-0.00"},  // a negative value rounded to zero keeps its sign
    {"%.2f", rt_real(-0.0), "0.00"},     // negative zero has none
    {"%e", rt_real(-0.0), "0.000000e+00"},
    {"%+.1f", rt_real(2.5), "+2.5"},
    {"% .1f", rt_real(2.5), " 2.5"},
    {"%+d", rt_int(5), "+5"},
    {"% d", rt_int(-5), "-5"},
    // widths, zero padding, left adjustment
    {"%8.3f", rt_real(-3.14159), "  -3.142"},
    {"%08.3f", rt_real(-3.14159), "-003.142"},  // zeros go after the sign
    {"%-8.3f|", rt_real(3.14159), "3.142   |"},
    {"%05d", rt_int(-42), "-0042"},
    {"%-5d|", rt_int(42), "42   |"},
    {"%5.3d", rt_int(7), "  007"},
    {"%05.3d", rt_int(7), "  007"},   // a precision turns the zero flag off for integers
    {"%.0d|", rt_int(0), "|"},        // zero with precision 0: no digit at all
    {"%#.0f", rt_real(3), "3."},      // # keeps the point without decimals
    {"%#.0e", rt_real(3), "3.e+00"},  // the same under e
    {"%10s|", rt_text("abc"), "       abc|"},
    {"%-5.2s|", rt_text("abc"), "ab   |"},  // a precision cuts a text
    {"%3c|", rt_int('x'), "  x|"},
    // e and g forms
    {"%e", rt_real(12345.678), "1.234568e+04"},
    {"%E", rt_real(1e-300), "1.000000E-300"},  // three exponent digits
    {"%.15e", rt_real(1.5), "1.500000000000000e+00"},
    {"%g", rt_real(0.0001), "0.0001"},        // exponent -4: still fixed
    {"%g", rt_real(0.00001), "1e-05"},        // exponent -5: exponent form
    {"%g", rt_real(123456), "123456"},        // exponent 5, below the precision 6: fixed
    {"%g", rt_real(1234567), "1.23457e+06"},  // exponent 6, the precision: exponent form
    {"%.0g", rt_real(5), "5"},                // precision 0 counts as 1
    {"%.0g", rt_real(15), "2e+01"},           // rounded to one digit, exponent 1 reaches it
    {"%.3g", rt_real(99.96), "100"},          // the carry makes exponent 2, still below 3
    {"%.3g", rt_real(999.6), "1e+03"},        // the carry makes exponent 3: exponent form
    {"%G", rt_real(1e-10), "1E-10"},
    {"%#g", rt_real(1.5), "1.50000"},  // # keeps the trailing zeros
    {"%g", rt_real(0.0), "0"},         // zero: no point, no zeros
    {"%g", rt_real(100), "100"},       // trailing zeros of the whole part stay
    {"%.10g", rt_real(12345.678901234), "12345.6789"},
    // this system's integer kinds
    {"%d", rt_int(40000), "-25536"},  // 16 bits: wraps
    {"%u", rt_int(-1), "65535"},      // 16 bits unsigned
    {"%hd", rt_int(-5), "-5"},
    {"%hu", rt_uint(200), "200"},
    {"%ld", rt_int(-2147483648LL), "-2147483648"},  // the least 32-bit long
    {"%lu", rt_uint(4000000000u), "4000000000"},    // above the long range, in the unsigned one
    {"%ld", rt_int(1LL << 32), "0"},                // bits past 32 are dropped
    {"%i", rt_int(12), "12"},
    {"%c", rt_int(89), "Y"},
    // infinities and not-a-number
    {"%.4f", rt_real(INF), "1.#INF"},    // four decimals: the text has exactly four
    {"%.6f", rt_real(INF), "1.#INF00"},  // more: zeros
    {"%.4lf", rt_real(-INF), "-1.#INF"},
    {"%.0f", rt_real(INF), "1.#INF"},  // fewer: never cut
    {"%e", rt_real(INF), "1.#INF00"},
    {"%g", rt_real(INF), "1.#INF"},        // g pads only with #
    {"%08.4f", rt_real(INF), "  1.#INF"},  // the zero flag pads with blanks
    {"%f", rt_real(std::nan("")), "1.#QNAN0"},
    {"%.1f", rt_real(-std::nan("")), "-1.#QNAN"},
    // text that is not a conversion, or a conversion with no value for it
    {"100%%", rt_val{}, "100%"},
    {"%d %d", rt_int(1), "1 %d"},  // the second conversion has no value
    {"%q", rt_int(1), "%q"},
    {"%5.2", rt_int(1), "%5.2"},  // a conversion cut by the end of the format
    {"%", rt_int(1), "%"},        // a lone % at the end
    {"%d", rt_val{}, "%d"},
    {"%s", rt_int(3), "%s"},
    {"%d", rt_text("x"), "%d"},
    {"%f", rt_text("x"), "%f"},
    {"%f", rt_int(2), "2.000000"},  // an integer under a real conversion is widened
    {"%.2lf in", rt_real(0.75), "0.75 in"},
};

TEST(format, table) {
    for (const fmt_case& c : FORMAT_CASES) {
        char buf[128];
        std::size_t n = rt_snprintf(buf, sizeof buf, c.fmt, c.value);
        EXPECT_EQ(std::string(c.want), buf) << "format \"" << c.fmt << "\"";
        EXPECT_EQ(std::strlen(c.want), n) << "format \"" << c.fmt << "\"";
    }
}

TEST(format, cut_to_the_buffer_and_terminated) {
    char buf[8];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(5u, rt_snprintf(buf, 6, "%.3f", rt_real(12345.678)));
    EXPECT_STREQ("12345", buf);
    EXPECT_EQ('#', buf[6]);
    EXPECT_EQ(3u, rt_snprintf(buf, 4, "%1000000000d", rt_int(1)));
    EXPECT_STREQ("   ", buf);
    EXPECT_EQ(0u, rt_snprintf(buf, 1, "abc"));
    EXPECT_STREQ("", buf);
}

TEST(format, huge_values_and_precisions) {
    char buf[400];
    rt_snprintf(buf, sizeof buf, "%.0f", rt_real(1e308));
    EXPECT_EQ(std::string("1") + std::string(308, '0'), buf);
    rt_snprintf(buf, sizeof buf, "%.350f", rt_real(4.9e-324));
    std::string s = buf;
    EXPECT_EQ(352u, s.size());
    EXPECT_EQ("0." + std::string(323, '0') + "4940656458412465", s.substr(0, 341));
    EXPECT_EQ(std::string(11, '0'), s.substr(341));
}

TEST(format, console_sink_writes_any_length) {
    console_capture console;
    rt_printf("[%300d]", rt_int(7));
    EXPECT_EQ("[" + std::string(299, ' ') + "7]", console.out());
}

// The 16-digit form is the correctly rounded one: under %.15e it must match the C
// library, which rounds correctly, for any double.
TEST(format, sixteen_digits_are_correctly_rounded) {
    std::uint64_t x = 0x123456789ABCDEFull;
    for (int i = 0; i < 20000; ++i) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        double v = std::ldexp(static_cast<double>(x >> 11), static_cast<int>(x % 2000) - 1100);
        char ours[64], libc[64];
        rt_snprintf(ours, sizeof ours, "%.15e", rt_real(v));
        std::snprintf(libc, sizeof libc, "%.15e", v);
        ASSERT_STREQ(libc, ours);
    }
}

}  // namespace
