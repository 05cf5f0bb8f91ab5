// Text to real: the grammar is checked here; the nearest double comes from exact double
// arithmetic or one product with a 128-bit power of ten where that decides, else (by
// chance only, or for a text of more than 19 digits next to a half-way point) from the
// exact conversion of the digits. Nothing here follows the host's locale.
#include "runtime/num/realscan.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "runtime/io/chars.h"
#include "runtime/num/exact.h"
#include "runtime/num/fpbits.h"
#include "runtime/num/pow10.h"
#include "runtime/num/wide.h"

namespace {

constexpr int FAST_DIGITS = 19;                 // decimal digits an uint64 always holds
constexpr std::uint64_t FAST_MAX = 1ull << 53;  // mantissas exact in a double
constexpr int FAST_POW = 22;                    // 10^22 is the largest exact power of ten

constexpr double POW10[FAST_POW + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Decimal exponents beyond this are infinity or zero for any 64-bit digits; the scan
// clamps its 64-bit exponent sum here before it becomes an int.
constexpr std::int64_t FAR_EXP = 100000;
// The exponent text's value stops growing once it reaches this (it ends below 10^18):
// far beyond FAR_EXP plus the digit count of any text that fits in memory, and far
// from the int64 range.
constexpr std::int64_t EXP_SATURATE = 100000000000000000;

// A double's significant bits, and the binary exponents (floor of log2) of the largest
// double and of the least normal.
constexpr int SIG_BITS = RT_DBL_FRAC + 1;
constexpr int BIN_MAX = RT_DBL_BIAS;
constexpr int BIN_MIN = 1 - RT_DBL_BIAS;
constexpr int DEC_MAX = 308;  // floor(log10) of the largest double

// The nearest double of w * 10^q (w > 0) from one product with a 128-bit power of ten;
// false in the rare case that the product's error bound leaves the rounding undecided.
//
// With W = w normalised to 64 bits, W * P = Z * 2^64 + low for the power's significand
// P, and w * 10^q = (Z + low / 2^64) * 2^(bits(q) - 63 - lz). The double's significand is
// the top 53 bits of Z (fewer for a denormal), the bit behind them decides the rounding.
// An exact power (0 <= q <= 55) makes the product exact: a half-way pattern with no low
// bits is a tie, to even. A power rounded down puts the true value in (Z, Z + 2) units
// of Z, so only a Z just below a half-way point (its round bit 0, every bit behind it 1)
// is undecided, a window of 2^-73 or less of the last place; a true tie with such a
// power (5^j * t * 10^-j) always lands there.
bool scaled(std::uint64_t w, int q, double* out) {
    if (q < RT_POW10_MIN) {  // below 2^64 * 10^-343, under half the least denormal
        *out = 0.0;
        return true;
    }
    if (q > DEC_MAX) {  // 10^309 and more: beyond the largest double
        *out = HUGE_VAL;
        return true;
    }
    int lz = std::countl_zero(w);
    rt_u128 z;
    std::uint64_t low;
    rt_mulpow10(w << lz, q, &z, &low);
    int t = z.hi >> 63 ? 127 : 126;            // W * P >= 2^190
    int bexp = t + rt_pow10bits(q) - 63 - lz;  // floor(log2) of Z's part of the value
    if (bexp > BIN_MAX) {
        *out = HUGE_VAL;
        return true;
    }
    if (bexp < BIN_MIN - SIG_BITS) {
        // Below 2^-1075, half the least denormal: zero, unless the error could carry
        // the value up to 2^-1075 (Z within 2 units of the next power of two). Elsewhere
        // such a carry changes nothing: Z rounds up to that power of two anyway.
        rt_u128 top = rt_shl128(rt_u128{0, 1}, t);  // Z's leading bit
        if (bexp == BIN_MIN - SIG_BITS - 1 &&
            !rt_less128(rt_sub128(z, top), rt_sub128(top, rt_u128{0, 2})))
            return false;
        *out = 0.0;
        return true;
    }
    // The round bit's place: 53 significant bits for a normal result, fewer below 2^-1022.
    int rs = t - SIG_BITS + std::max(0, BIN_MIN - bexp);
    std::uint64_t sig = rs >= 127 ? 0 : rt_shr128(z, rs + 1).lo;
    bool round = rt_shr128(z, rs).lo & 1;
    rt_u128 behind = rt_and128(z, rt_mask128(rs));
    bool exact = q >= 0 && q <= RT_POW10_EXACT_MAX;
    bool up;
    if (round)
        up = !rt_eq128(behind, rt_u128{0, 0}) || !exact || low != 0 || (sig & 1);
    else if (!exact && rt_eq128(behind, rt_mask128(rs)))
        return false;
    else
        up = false;
    sig += up;
    if (bexp < BIN_MIN) {  // a denormal; a carry into 2^52 is the least normal
        *out = rt_djoin(false, sig, RT_DBL_ETINY);
        return true;
    }
    if (sig == 1ull << SIG_BITS) {  // rounded up to the next power of two
        sig >>= 1;
        ++bexp;
    }
    *out = bexp > BIN_MAX ? HUGE_VAL : rt_djoin(false, sig, bexp - RT_DBL_FRAC);
    return true;
}

// The nearest double of m * 10^e10 (m > 0) where the factors are not both exact doubles.
// Kept out of line, so that the exact case costs no more than its division.
[[gnu::noinline]] double wide_decimal(std::uint64_t m, int e10) {
    double v;
    if (scaled(m, e10, &v)) return v;
    return rt_exactdecimal(m, e10);
}

}  // namespace

int rt_strtoreal(const char* text, double* value, const char** end) {
    const char* p = text;
    while (rt_isspace(*p))
        ++p;
    bool neg = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    const char* digits_at = p;

    // The counters are 64 bits wide: a text of 2^31 digits and more still counts right.
    std::uint64_t m = 0;     // the first FAST_DIGITS significant digits
    std::int64_t nd = 0;     // significant digits taken into m
    bool more = false;       // a significant digit beyond them
    std::int64_t scale = 0;  // power of ten that m stands for
    bool digits = false;
    for (; rt_isdigit(*p); ++p) {
        digits = true;
        if (m == 0 && *p == '0') continue;
        if (nd < FAST_DIGITS) {
            m = m * 10 + static_cast<unsigned>(*p - '0');
            ++nd;
        } else {
            more = true;
            ++scale;
        }
    }
    if (*p == '.') {
        for (++p; rt_isdigit(*p); ++p) {
            digits = true;
            if (m == 0 && *p == '0') {
                --scale;
                continue;
            }
            if (nd < FAST_DIGITS) {
                m = m * 10 + static_cast<unsigned>(*p - '0');
                ++nd;
                --scale;
            } else {
                more = true;
            }
        }
    }
    if (!digits) return *p ? 0 : -1;
    std::int64_t exp = 0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        bool eneg = *q == '-';
        if (*q == '+' || *q == '-') ++q;
        if (rt_isdigit(*q)) {
            for (; rt_isdigit(*q); ++q)
                if (exp < EXP_SATURATE) exp = exp * 10 + (*q - '0');
            if (eneg) exp = -exp;
            p = q;
        }
    }
    *end = p;

    int e10 = static_cast<int>(std::clamp(scale + exp, -FAR_EXP, FAR_EXP));
    if (!more) {
        *value = rt_decimal(m, e10, neg);
        return 1;
    }
    // The text lies in [m, m + 1) * 10^e10; where both ends give the same double, so
    // does every value between them.
    double lo, hi;
    if (scaled(m, e10, &lo) && scaled(m + 1, e10, &hi) && rt_dbits(lo) == rt_dbits(hi))
        *value = neg ? -lo : lo;
    else
        *value = neg ? -rt_exacttext(digits_at, exp) : rt_exacttext(digits_at, exp);
    return 1;
}

double rt_decimal(std::uint64_t m, int e10, bool neg) {
    double v;
    if (m == 0) {
        v = 0.0;
    } else if (m <= FAST_MAX && e10 >= -FAST_POW && e10 <= FAST_POW) {
        // Both factors are exact, so the one rounding gives the nearest double.
        v = e10 < 0 ? static_cast<double>(m) / POW10[-e10] : static_cast<double>(m) * POW10[e10];
    } else {
        v = wide_decimal(m, e10);
    }
    return neg ? -v : v;
}
