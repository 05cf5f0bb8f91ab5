// Digit grouping: commas every three digits of a number's integer part, in place.
#include "prompt/group.h"

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "prompt/divpow10.h"
#include "prompt/prompt.h"
#include "prompt/vprval.h"
#include "runtime/chars.h"
#include "runtime/realtext.h"

namespace {

// Where the first comma may go: three characters before the number's point, else two
// before its last digit. Negative means no comma.
std::ptrdiff_t first_comma(const char* num, std::size_t len) {
    std::ptrdiff_t digit = -1;
    for (std::size_t i = len; i-- > 0;) {
        if (num[i] == '.') return static_cast<std::ptrdiff_t>(i) - 3;
        if (digit < 0 && rt_isdigit(num[i])) digit = static_cast<std::ptrdiff_t>(i);
    }
    return digit < 0 ? -1 : digit - 2;
}

}  // namespace

std::size_t group_insert(char* num, std::size_t len, std::size_t size) {
    // The insertion points, right to left: a comma goes in where the character in
    // front is a digit, and the walk moves three places toward the start whether or not
    // one went in. The characters in front of a point never move, so the commas all go
    // in at once, from the end.
    std::size_t at[VPR_WORK / 3 + 1];
    int commas = 0;
    for (std::ptrdiff_t p = first_comma(num, len); p > 0; p -= 3)
        if (rt_isdigit(num[p - 1])) at[commas++] = static_cast<std::size_t>(p);
    if (commas == 0) return len;
    // Each run between commas moves up by the commas still to its left; what would pass
    // the end of the buffer falls off.
    std::size_t full = len + static_cast<std::size_t>(commas);
    std::size_t kept = full < size ? full : size - 1;
    std::size_t from = len;
    std::size_t to = full;
    for (int i = 0; i < commas; ++i) {
        while (from > at[i]) {
            --from;
            if (--to < kept) num[to] = num[from];
        }
        if (--to < kept) num[to] = ',';
    }
    num[kept] = 0;
    return kept;
}

char* group_write(char* out, const rt_num& num) {
    // The number as it stands, behind room for its commas; then its whole part moves to
    // the front, a comma in front of each group of three digits but the first. Each
    // character moves toward the start, so the copy runs forward.
    std::size_t commas = group_commas(num);
    char* end = rt_numwrite(out + commas, num);
    if (commas == 0) return end;
    const char* from = out + commas;
    if (num.sign) *out++ = *from++;
    std::size_t first = static_cast<std::size_t>((num.whole - 1) % 3) + 1;
    for (std::size_t i = 0; i < first; ++i)
        *out++ = *from++;
    for (std::size_t c = 0; c < commas; ++c) {
        out[0] = ',';
        out[1] = from[0];
        out[2] = from[1];
        out[3] = from[2];
        out += 4;
        from += 3;
    }
    return end;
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
    int len = k + (head == NDEC_TEN[static_cast<std::size_t>(k)]);
    // Up to 16 digits, leading zeros included, by one eight-digit write or two.
    constexpr std::uint64_t TEN8 = 100000000;
    char d[16];
    if (len > 8) rt_digits8(d, static_cast<std::uint32_t>(head / TEN8));
    rt_digits8(d + 8, static_cast<std::uint32_t>(head % TEN8));
    const char* p = d + 16 - len;
    if (neg) *out++ = '-';
    // The whole part, a comma in front of each group of three but the first; 0 when all
    // the digits lie behind the point.
    int whole = len - dec;
    if (whole <= 0) {
        *out++ = '0';
    } else {
        int lead = (whole - 1) % 3 + 1;
        for (int i = 0; i < lead; ++i)
            *out++ = *p++;
        for (int i = lead; i < whole; i += 3) {
            out[0] = ',';
            out[1] = p[0];
            out[2] = p[1];
            out[3] = p[2];
            out += 4;
            p += 3;
        }
    }
    if (dec > 0) {
        *out++ = '.';
        for (int i = whole; i < 0; ++i)  // the zeros between the point and the digits
            *out++ = '0';
        for (int i = whole > 0 ? whole : 0; i < len; ++i)
            *out++ = *p++;
    }
    return out;
}
