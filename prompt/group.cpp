// Digit grouping: commas every three digits of a number's integer part, in place.
#include "prompt/group.h"

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "prompt/divpow10.h"
#include "prompt/prompt.h"
#include "prompt/vprval.h"
#include "runtime/io/chars.h"
#include "runtime/num/digits8.h"
#include "runtime/num/realtext.h"

// The most bytes that group_kept writes, scratch included: a sign, 15 digits and 4 commas,
// the point and a 16-byte copy.
static_assert(GROUP_KEPT_ROOM >= 1 + 15 + 4 + 1 + 16 && GROUP_KEPT_ROOM <= VPR_WORK);

namespace {

// Where grouping counts from: the number's point, else one past its last digit; 0 when it
// has neither.
std::size_t group_anchor(const char* num, std::size_t len) {
    std::size_t digit = 0;
    for (std::size_t i = len; i-- > 0;) {
        if (num[i] == '.') return i;
        if (digit == 0 && rt_isdigit(num[i])) digit = i + 1;
    }
    return digit;
}

}  // namespace

char* group_copy(char* out, const char* from, std::size_t n, std::size_t at) {
    assert(at <= n);
    // The places at - 3, at - 6, ... above 0, left to right: the first lies 1 to 3
    // characters in. Each group is read before it is written, and out never passes from
    // by more than the commas it has written, so the copy may run in place toward the
    // start.
    std::size_t i = at > 3 ? (at - 1) % 3 + 1 : at;
    char prev = i ? from[i - 1] : 0;
    for (std::size_t h = 0; h < i; ++h)  // 1 to 3 characters: no library call
        *out++ = from[h];
    for (; i + 3 <= at; i += 3) {
        char a = from[i], b = from[i + 1], c = from[i + 2];
        if (rt_isdigit(prev)) *out++ = ',';
        out[0] = a;
        out[1] = b;
        out[2] = c;
        out += 3;
        prev = c;
    }
    for (; i < n; ++i)  // forward: out never lies behind from + i
        *out++ = from[i];
    return out;
}

std::size_t group_insert(char* num, std::size_t len, std::size_t size) {
    // The comma writer copies forward, so the number is written from a copy of itself.
    std::size_t at = group_anchor(num, len);
    if (at < 4) return len;  // no place for a comma
    char copy[VPR_WORK];
    char grouped[VPR_WORK + VPR_WORK / 3 + 1];
    assert(len < sizeof copy);
    std::memcpy(copy, num, len);
    std::size_t full = static_cast<std::size_t>(group_copy(grouped, copy, len, at) - grouped);
    if (full == len) return len;  // no digit in front of any place
    // What would pass the end of the buffer falls off.
    std::size_t kept = full < size ? full : size - 1;
    std::memcpy(num, grouped, kept);
    num[kept] = 0;
    return kept;
}

char* group_write(char* out, const rt_num& num) {
    // The number as it stands, behind room for its commas; then the comma writer moves it
    // to the front, the sign and its whole part grouped.
    std::size_t commas = group_commas(num);
    if (commas == 0) return rt_numwrite(out, num);
    char* from = out + commas;
    char* end = rt_numwrite(from, num);
    std::size_t at = (num.sign != 0) + static_cast<std::size_t>(num.whole);
    return group_copy(out, from, static_cast<std::size_t>(end - from), at);
}

char* group_fixed(char* out, const rt_digits& f, bool neg, int dec) {
    // The k digits kept, 0 to 15: the form always has a next digit to round on, and the
    // division is by 10 or more. With none kept the first digit is the next one, and the
    // number is 0 or 1 in the last place.
    int k = f.e + 1 + dec;
    assert(f.m != 0 && k >= 0 && k <= RT_DIGITS - 1 && dec >= 0 && dec <= NDEC_MAX);
    auto j = static_cast<std::size_t>(RT_DIGITS - k);
    std::uint64_t head = ndec_divpow10(f.m, RT_DIGITS - k);
    // Half away from zero on the next digit: the rest is at least half the scale exactly
    // when that digit is 5 or more. The carry of 9s makes head 10^k, one digit more.
    head += 2 * (f.m - head * NDEC_TEN[j]) >= NDEC_TEN[j];
    return group_kept(out, head, k, neg, dec);
}

char* group_kept(char* out, std::uint64_t head, int k, bool neg, int dec) {
    assert(k >= 0 && k <= RT_DIGITS - 1 && dec >= 0 && dec <= NDEC_MAX);
    assert(head <= NDEC_TEN[static_cast<std::size_t>(k)]);
    int len = k + (head == NDEC_TEN[static_cast<std::size_t>(k)]);
    // The digits as 16, leading zeros included, by one four- or eight-digit write or two; behind
    // them 16 bytes that only the fixed-size copies below read, so that they never read
    // past the buffer.
    constexpr std::uint64_t TEN8 = 100000000;
    char d[32];
    std::memset(d, '0', sizeof d);
    // Up to four digits, the most a short decimal keeps, take half the steps.
    if (len <= 4) {
        rt_digits4(d + 12, static_cast<std::uint32_t>(head));
    } else {
        if (len > 8) rt_digits8(d, static_cast<std::uint32_t>(head / TEN8));
        rt_digits8(d + 8, static_cast<std::uint32_t>(head % TEN8));
    }
    // The sign's place is written either way: no branch on the sign.
    *out = '-';
    out += neg;
    // The text is the whole part, the point and the last dec of the 16: where every digit
    // lies behind the point, the zeros in front of the digits are the ones the decimals
    // start with, and the one in front of those is the whole part "0". A whole part of up
    // to three digits and the decimals go by one 16-byte copy each (the bytes behind the
    // end are scratch, within GROUP_KEPT_ROOM); a longer one through the comma writer.
    int whole = len - dec;
    const char* decimals = d + 16 - dec;
    if (whole > 3) {
        out = group_copy(out, d + 16 - len, static_cast<std::size_t>(whole),
                         static_cast<std::size_t>(whole));
    } else {
        int shown = whole > 0 ? whole : 1;
        std::memcpy(out, decimals - shown, 16);
        out += shown;
    }
    // The point and the decimals, written even when there are none: then the end stays.
    *out = '.';
    std::memcpy(out + 1, decimals, 16);
    return out + (dec > 0 ? dec + 1 : 0);
}

int group_length(std::uint64_t w) {
    assert(w < NDEC_TEN[16]);
    // A number of b bits has floor(b * log10(2)) + 1 digits or one less; one comparison
    // settles which. 1233 / 4096 lies 4.6e-6 below log10(2), and for b up to 54 no
    // b * log10(2) lies within 54 * 4.6e-6 above a whole number, so the floors agree.
    // Zero has one digit.
    int b = std::bit_width(w | 1);
    int len = (b * 1233 >> 12) + 1;
    return len - (len > 1 && w < NDEC_TEN[static_cast<std::size_t>(len - 1)]);
}

char* group_integer(char* out, std::uint64_t w, bool neg) {
    int len = group_length(w);
    constexpr std::uint64_t TEN8 = 100000000;
    char d[16];
    if (len <= 4) {  // half the steps, as for the kept digits
        rt_digits4(d + 12, static_cast<std::uint32_t>(w));
    } else {
        if (len > 8) rt_digits8(d, static_cast<std::uint32_t>(w / TEN8));
        rt_digits8(d + 8, static_cast<std::uint32_t>(w % TEN8));
    }
    if (neg) *out++ = '-';
    auto n = static_cast<std::size_t>(len);
    return group_copy(out, d + 16 - len, n, n);
}
