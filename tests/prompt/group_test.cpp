#include "prompt/group.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "prompt/ndec.h"
#include "prompt/prompt.h"
#include "prompt/vprval.h"
#include "runtime/num/realtext.h"

namespace {

// Numbers as one conversion renders them; the texts around a number (a unit, an
// engineering exponent) are never handed to grouping, and the display's tables show
// them.
struct group_case {
    const char* before;
    const char* after;
};

const group_case GROUP_CASES[] = {
    {"1234567", "1,234,567"},
    {"-1234567", "-1,234,567"},
    {"1234", "1,234"},
    {"123", "123"},
    {"12", "12"},
    {"-123", "-123"},
    {"-1234.5", "-1,234.5"},
    {"1234567.25", "1,234,567.25"},
    {"1234.5678", "1,234.5678"},
    {"0.75", "0.75"},
    {"-123.5", "-123.5"},
    {"4294967295", "4,294,967,295"},
    {"-2147483648", "-2,147,483,648"},
    {"65535", "65,535"},
    {"    1234", "    1,234"},
    {"1234    ", "1,234    "},
    {"00001234", "00,001,234"},
    {"", ""},
    {"1.#INF", "1.#INF"},
    {"1000", "1,000"},  // an engineering mantissa, without its " E3"
    {"-1000", "-1,000"},
    {"1234567890.123456789", "1,234,567,890.123456789"},
    // without a point the places count from the last digit, an exponent's too: an integer
    // under a zero-padded "%010.0e" keeps the commas of those places that have a digit in
    // front
    {"000001e+06", "0,000,01e+06"},
    {"1.e+06", "1.e+06"},
    {".5", ".5"},
    {"123456789012345678901234567890123456789", "123,456,789,012,345,678,901,234,567,890"},
};

TEST(group, table) {
    for (const group_case& c : GROUP_CASES) {
        char buf[VPR_TEXT + 4];
        std::memset(buf, '#', sizeof buf);
        std::strcpy(buf, c.before);
        EXPECT_EQ(std::strlen(c.after), group_insert(buf, std::strlen(buf), VPR_TEXT));
        EXPECT_STREQ(c.after, buf) << '"' << c.before << '"';
        for (std::size_t i = VPR_TEXT; i < sizeof buf; ++i)
            EXPECT_EQ('#', buf[i]);
    }
}

// The comma writer of a plain real conversion: a real laid out in fixed notation from its
// 16-digit form, written with its commas in one pass; its length is known before.
struct numwrite_case {
    double value;
    int dec;
    const char* want;
};

const numwrite_case NUMWRITE_CASES[] = {
    {0.5, 1, "0.5"},
    {-0.25, 2, "-0.25"},
    {123.0, 0, "123"},
    {-123.5, 1, "-123.5"},
    {1234.0, 0, "1,234"},
    {-1234.5, 1, "-1,234.5"},
    {123456.0, 0, "123,456"},
    {1234567.25, 2, "1,234,567.25"},
    {-1234567.25, 2, "-1,234,567.25"},
    {999.5, 0, "1,000"},  // the carry makes a fourth digit and a comma
    {-999999.5, 0, "-1,000,000"},
    {99999.96, 1, "100,000.0"},
    {-1e-20, 0, "-0"},  // a negative value that rounds to zero keeps its minus
    {0.0, 3, "0.000"},
    {1e15, 0, "1,000,000,000,000,000"},
    {1e30, 2, "1,000,000,000,000,000,000,000,000,000,000.00"},  // digits past the 16th are 0
    {12345678901234567.0, 0, "12,345,678,901,234,570"},
};

TEST(group, numwrite_table) {
    for (const numwrite_case& c : NUMWRITE_CASES) {
        rt_digits f;
        rt_todigits(c.value, &f);
        rt_num num;
        bool neg = c.value < 0;
        rt_laydigits(&num, f, neg, rt_realspec{'f', false, static_cast<std::uint64_t>(c.dec)});
        char buf[VPR_WORK];
        std::memset(buf, '#', sizeof buf);
        char* end = group_write(buf, num);
        std::size_t n = static_cast<std::size_t>(end - buf);
        EXPECT_EQ(rt_numlen(num) + group_commas(num), n) << c.want;
        EXPECT_EQ(std::string(c.want), std::string(buf, n));
        for (std::size_t i = n; i < sizeof buf; ++i)
            EXPECT_EQ('#', buf[i]) << c.want;
    }
}

// A real in fixed notation from its 16-digit form: one division, the rounding half away
// from zero on the next digit and its carry, the whole part with its commas, the point,
// the zeros in front of the first digit; nothing written behind it. The engineering
// mantissas (exponent 0 to 3) and the plain conversions' numbers under f.
struct fixed_case {
    std::uint64_t m;
    int e;
    bool neg;
    int dec;
    const char* want;
};

const fixed_case FIXED_CASES[] = {
    {1000000000000000, 0, false, 0, "1"},
    {1500000000000000, 0, false, 1, "1.5"},
    {1500000000000000, 0, true, 1, "-1.5"},
    {4999999999999999, 0, false, 0, "5"},      // the next digit 9
    {4449999999999999, 1, false, 0, "44"},     // the next digit 4: no rounding twice
    {1234500000000000, 3, false, 0, "1,235"},  // half away from zero
    {1000000000000000, 3, true, 2, "-1,000.00"},
    {9995000000000000, 1, false, 2, "99.95"},
    {9995000000000000, 1, false, 1, "100.0"},  // the carry lengthens the whole part
    {9999999999999999, 2, false, 0, "1,000"},  // and gives it its comma
    {9999999999999999, 2, true, NDEC_MAX, "-1,000.0000000000"},
    {1234567890123456, 3, false, NDEC_MAX, "1,234.5678901235"},  // 14 digits kept
    {1234567890123449, 3, false, NDEC_MAX, "1,234.5678901234"},
    {1000000000000001, 3, false, NDEC_MAX, "1,000.0000000000"},
    // behind the point: zeros in front of the digits, a carry up to the units
    {1230000000000000, -3, false, 5, "0.00123"},
    {9990000000000000, -2, true, 3, "-0.100"},
    {9999000000000000, -1, false, 3, "1.000"},
    {1000000000000000, -9, false, 9, "0.000000001"},
    {9500000000000000, -9, false, 9, "0.000000010"},  // one digit kept, rounded up
    {9000000000000000, -5, false, 4, "0.0001"},       // none kept: the first digit rounds
    {4000000000000000, -5, true, 4, "-0.0000"},       // up, or to zero with the minus kept
    // 15 digits kept, the most: four commas, the carry to 16 digits
    {1234567890123456, 14, false, 0, "123,456,789,012,346"},
    {9999999999999995, 14, true, 0, "-1,000,000,000,000,000"},
    {1234567890123456, 5, false, 9, "123,456.789012346"},
    // three whole digits, the most without a comma, and four, the least with one; four
    // digits kept, one four-digit write, five, by the carry or not, one eight-digit write,
    // eight, and nine, two
    {1234500000000000, 3, false, 1, "1,234.5"},
    {9999500000000000, 3, false, 0, "10,000"},
    {9994000000000000, 2, false, 0, "999"},
    {9994000000000000, 2, true, 1, "-999.4"},
    {1234000000000000, 3, true, 0, "-1,234"},
    {1234567800000000, 2, false, 5, "123.45678"},
    {1234567890000000, 2, true, 6, "-123.456789"},
    {1234567890000000, 3, false, 5, "1,234.56789"},
};

TEST(group, fixed_table) {
    for (const fixed_case& c : FIXED_CASES) {
        char buf[48];
        std::memset(buf, '#', sizeof buf);
        char* end = group_fixed(buf, rt_digits{c.e, c.m}, c.neg, c.dec);
        auto n = static_cast<std::size_t>(end - buf);
        EXPECT_EQ(std::string(c.want), std::string(buf, n)) << c.m << " at " << c.e;
        // The bytes behind the end are scratch as far as GROUP_KEPT_ROOM, untouched beyond.
        static_assert(GROUP_KEPT_ROOM < sizeof buf);
        for (std::size_t i = GROUP_KEPT_ROOM; i < sizeof buf; ++i)
            EXPECT_EQ('#', buf[i]) << c.want;
    }
}

// One pass over the form: the digits of ndec's accepted trial, handed to the fixed
// writer, are the ones it rounds from the form itself, the carry to 10^k included.
struct kept_case {
    double value;
    bool single;
    const char* want;  // "" where the count comes without a trial at its digits
};

const kept_case KEPT_CASES[] = {
    {12.34, false, "12.34"},
    {-1234.5, false, "-1,234.5"},
    {9.9999999999, false, "10"},    // the carry lengthens the whole part
    {9.5e-9, false, "0.00000001"},  // no digit kept but the carry's
    {1.9999999999, false, "2"},     // the one digit kept, rounded up
    {1.5e-9, false, ""},            // at the tolerance's place: no trial there
    {0.1 + 0.2, false, "0.3"},      // the first count that reads back
    {1.0 / 3, false, ""},           // the same: the writer rounds the form itself
    {999999999999.99, false, "999,999,999,999.99"},
    {static_cast<double>(0.1f), true, "0.1"},  // a single compares as a single
    {static_cast<double>(-3.1415927f), true, "-3.1415927"},
};

TEST(group, kept_digits_from_ndec) {
    auto both = [](double v, bool single, std::string* text) {
        rt_digits f;
        rt_todigits(v, &f);
        bool neg = v < 0;
        ndec_kept kept;
        int dec = ndec_form(v, f, neg, 'f', single, &kept);
        int k = f.e + 1 + dec;
        if (kept.k < 0 || f.m == 0 || k < 0 || k >= RT_DIGITS) return false;
        EXPECT_EQ(k, kept.k) << v;
        char a[48], b[48];
        std::string fixed(a, group_fixed(a, f, neg, dec));
        std::string from_kept(b, group_kept(b, kept.head, kept.k, neg, dec));
        EXPECT_EQ(fixed, from_kept) << std::hexfloat << v;
        *text = from_kept;
        return true;
    };
    for (const kept_case& c : KEPT_CASES) {
        std::string text;
        EXPECT_EQ(*c.want != 0, both(c.value, c.single, &text)) << c.value;
        EXPECT_EQ(std::string(c.want), text);
    }
    // Typed values and random magnitudes, doubles and singles.
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 200000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        double scale = std::ldexp(1.0, static_cast<int>(x % 90) - 40);
        double v = static_cast<double>(x >> 40) / 1000.0 * (i & 1 ? scale : 1.0);
        if (x & 2) v = -v;
        bool single = (x >> 3) & 1;
        if (single) v = static_cast<double>(static_cast<float>(v));
        std::string text;
        both(v, single, &text);
    }
}

// A whole number below 10^16 under f: its digits counted from its bits at each power of
// ten's edges, the commas of 1 to 16 digits.
struct integer_case {
    std::uint64_t w;
    bool neg;
    const char* want;
};

const integer_case INTEGER_CASES[] = {
    {0, false, "0"},
    {1, true, "-1"},
    {9, false, "9"},
    {10, false, "10"},
    {999, false, "999"},
    {1000, true, "-1,000"},
    {65535, false, "65,535"},
    {99999999, false, "99,999,999"},  // eight digits: one eight-digit write
    {100000000, false, "100,000,000"},
    {1234567890123, true, "-1,234,567,890,123"},
    {999999999999999, false, "999,999,999,999,999"},
    {1000000000000000, false, "1,000,000,000,000,000"},
    {9007199254740993, false, "9,007,199,254,740,993"},
    {9999999999999999, true, "-9,999,999,999,999,999"},
};

TEST(group, integer_table) {
    for (const integer_case& c : INTEGER_CASES) {
        char buf[32];
        std::memset(buf, '#', sizeof buf);
        char* end = group_integer(buf, c.w, c.neg);
        auto n = static_cast<std::size_t>(end - buf);
        EXPECT_EQ(std::string(c.want), std::string(buf, n)) << c.w;
        for (std::size_t i = n; i < sizeof buf; ++i)
            EXPECT_EQ('#', buf[i]) << c.want;
    }
    // Every power of ten and its neighbours: the digit count at each edge.
    for (std::uint64_t t = 1; t <= 1000000000000000; t *= 10)
        for (std::uint64_t w : {t - 1, t, t + 1}) {
            char buf[32];
            std::string want = std::to_string(w);
            for (std::size_t i = want.size(); i > 3; i -= 3)
                want.insert(i - 3, ",");
            EXPECT_EQ(want, std::string(buf, group_integer(buf, w, false))) << w;
        }
}

}  // namespace
