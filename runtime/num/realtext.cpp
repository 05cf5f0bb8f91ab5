// How a real becomes text: the 16-digit form, the rounding of the digits asked for,
// and the fixed and exponent layouts of f, e and g.
#include "runtime/num/realtext.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>

#include "runtime/io/chars.h"
#include "runtime/num/digits8.h"
#include "runtime/num/exact.h"
#include "runtime/num/fpbits.h"
#include "runtime/num/pow10.h"
#include "runtime/num/wide.h"

namespace {

constexpr int FORM_DIGITS = RT_DIGITS;
// rt_num::buf: "0." for a number below 1, the digits, then the exponent text.
constexpr std::size_t DIGITS_AT = 2;
constexpr std::size_t EXP_AT = DIGITS_AT + FORM_DIGITS + 2;
static_assert(EXP_AT + 6 <= sizeof(rt_num::buf));

// Writes the form's digits into d as far as a layout reads them: the first k and the
// one behind them, which rounds them (all 16 for k >= 16).
void write_form(char* d, const rt_digits& f, std::int64_t k) {
    constexpr std::uint64_t HALF = 100000000;  // 10^8: eight digits a half
    std::uint64_t top = f.m / HALF;
    rt_digits8(d, static_cast<std::uint32_t>(top));
    if (k >= 8) rt_digits8(d + 8, static_cast<std::uint32_t>(f.m - top * HALF));
}

// Rounds the form's digits to their first k (0 <= k < 16), half away from zero on the
// digit behind them. Returns how many digits are held now: a carry out of the top
// leaves the single digit 1 and raises *e (9.9996 to four digits is 10.00).
int round_to(char* d, int k, int* e) {
    assert(k >= 0 && k < FORM_DIGITS);
    if (d[k] < '5') return k;
    for (int i = k - 1; i >= 0; --i) {
        if (d[i] != '9') {
            ++d[i];
            return k;
        }
        d[i] = '0';
    }
    d[0] = '1';
    ++*e;
    return 1;
}

// Fixed notation of the n digits d (first at decimal exponent e, zeros beyond) with
// prec decimals. n == 0 is zero, laid out with e < 0. d lies in num->buf, behind room
// for "0.".
void fixed(rt_num* num, char* d, std::int64_t n, std::int64_t e, std::uint64_t prec, bool alt) {
    bool point = prec > 0 || alt;
    if (e >= 0) {
        // The whole part: the first e + 1 digits, zeros where the digits run out
        // (1234 at exponent 5 gives 123400). Then the decimals: the digits behind the
        // whole part, then zeros (1234 at exponent 1 with three decimals gives 12.340;
        // at exponent 5, 123400.000).
        std::int64_t m = std::min(n, e + 1);
        num->whole = static_cast<std::uint64_t>(e + 1);
        rt_numadd(num, d, static_cast<std::size_t>(m), static_cast<std::uint64_t>(e + 1 - m));
        if (!point) return;
        std::uint64_t avail = n > e + 1 ? static_cast<std::uint64_t>(n - (e + 1)) : 0;
        std::uint64_t t = std::min(avail, prec);
        rt_numadd(num, ".", 1, 0);
        rt_numadd(num, d + m, static_cast<std::size_t>(t), prec - t);
        return;
    }
    // Below 1 the whole part is 0; the decimals: -e - 1 zeros, then the digits, then
    // zeros, all within prec (1234 at exponent -3 gives 0.001234; with four decimals,
    // rounded to 12, 0.0012).
    num->whole = 1;
    char* zero = d - 2;
    zero[0] = '0';
    zero[1] = '.';
    if (!point) {
        rt_numadd(num, zero, 1, 0);
        return;
    }
    std::uint64_t lead = std::min(prec, static_cast<std::uint64_t>(-e - 1));
    std::uint64_t t = std::min(static_cast<std::uint64_t>(n), prec - lead);
    if (lead == 0) {
        rt_numadd(num, zero, static_cast<std::size_t>(2 + t), prec - t);
    } else {
        rt_numadd(num, zero, 2, lead);
        rt_numadd(num, d, static_cast<std::size_t>(t), prec - lead - t);
    }
}

// Exponent notation: one digit, the point and prec digits, then e, a sign and at
// least two exponent digits (1.5e+03).
void exponent(rt_num* num, const char* d, int n, int e, std::uint64_t prec, bool alt, char letter) {
    num->expform = true;
    rt_numadd(num, d, 1, 0);
    if (prec > 0 || alt) {
        std::uint64_t t = std::min(static_cast<std::uint64_t>(n - 1), prec);
        rt_numadd(num, ".", 1, 0);
        rt_numadd(num, d + 1, static_cast<std::size_t>(t), prec - t);
    }
    char* x = num->buf + EXP_AT;
    std::size_t len = 0;
    x[len++] = letter;
    x[len++] = e < 0 ? '-' : '+';
    unsigned m = static_cast<unsigned>(e < 0 ? -e : e);
    if (m < 10) x[len++] = '0';
    len = static_cast<std::size_t>(rt_utoa(x + len, m) - x);
    rt_numadd(num, x, len, 0);
}

constexpr std::uint64_t TEN15 = 1000000000000000ull;
constexpr std::uint64_t TEN16 = 10 * TEN15;
constexpr std::uint64_t TEN17 = 10 * TEN16;
constexpr std::uint64_t TEN18 = 10 * TEN17;

// The 16 digits m and exponent e of the form of the positive finite double with the
// given bits, from one product with a 128-bit power of ten. False in the rare case that
// the product's error bound leaves the rounding undecided.
//
// x = M * 2^E with M normalised to 64 bits, so floor(log2 x) = E + 63 = b, and
// floor(log10 x) is q or q + 1 for q = floor(b log10 2). Then y = x * 10^(16 - q) lies
// in [10^16, 10^18): 17 or 18 digits before its point. y / r (r = 10 or 100) rounded to
// a whole number is the 16 digits. The product M * P with the power's significand holds
// y with s + 64 bits behind the point; its top 128 bits Z keep s of them (s about 72).
//
// Z against the half-way point H = (N * r + r / 2) * 2^s between N = floor(y / r) and
// N + 1 decides. Where the power is exact the product is exact: Z > H rounds up, and so
// does Z == H with low bits; Z == H without is a tie, to even. Where the power is rounded
// down, its error and the dropped low bits put the true value in (Z, Z + 2) units of Z:
// Z >= H rounds up (a true tie needs an exact power, below), Z <= H - 2 rounds down, and
// Z == H - 1 is undecided: a window of 2^-s of a unit of y, met by chance only.
//
// A tie needs y / r to be a whole number and a half, so y an odd multiple of 5 or of 50.
// With x = m * 2^e (m odd, below 2^53) that asks y = m * 5^k * 2^(e + k) for k = 16 - q,
// possible only for 0 <= k <= 25 (5^k below 10^18); for k < 0, x = y * 10^-k would need
// an odd part of at least 10^16 * 5 > 2^53. All those powers are exact.
// The powers it asks for: 10^(16 - q) from DBL_MAX (b = 1023) to the least denormal
// (b = -1074).
static_assert(16 - rt_log10pow2(1023) >= RT_POW10_MIN && 16 - rt_log10pow2(-1074) <= RT_POW10_MAX);

bool scaled_form(std::uint64_t bits, rt_digits* f) {
    auto [m2, e2] = rt_dsplit(bits);
    int lz = std::countl_zero(m2);
    int b = e2 + 63 - lz;
    int q = rt_log10pow2(b);
    int k = 16 - q;
    rt_u128 z;
    std::uint64_t low;
    rt_mulpow10(m2 << lz, k, &z, &low);
    // y = (z + low / 2^64) * 2^-s.
    int s = 126 - b - rt_pow10bits(k);
    std::uint64_t y = rt_shr128(z, s).lo;
    if (y < TEN16 || y >= TEN18) return false;  // never met; an approximation would be wrong
    bool wide = y >= TEN17;
    std::uint64_t r = wide ? 100 : 10;
    std::uint64_t n = wide ? y / 100 : y / 10;  // divisions by constants: multiplications
    // z - H = t * 2^s + behind, from the digits behind n and the bits behind the point
    // (0 <= behind < 2^s): it is -1 for t = -1 with every bit behind set.
    auto t = static_cast<std::int64_t>(y - n * r) - static_cast<std::int64_t>(r / 2);
    rt_u128 behind = rt_and128(z, rt_mask128(s));
    bool none = rt_eq128(behind, rt_u128{0, 0});
    bool exact = k >= 0 && k <= RT_POW10_EXACT_MAX;
    bool up;
    if (t > 0 || (t == 0 && !none))  // z > H
        up = true;
    else if (t == 0)  // z == H
        up = !exact || low != 0 || (n & 1);
    else if (t == -1 && !exact && rt_eq128(behind, rt_mask128(s)))  // z == H - 1
        return false;
    else
        up = false;
    n += up;
    int e = q + (wide ? 1 : 0);
    if (n == TEN16) {  // 9999999999999999.5 and above: one digit more
        n = TEN15;
        ++e;
    }
    f->m = n;
    f->e = e;
    return true;
}

}  // namespace

void rt_todigits(double x, rt_digits* f) {
    std::uint64_t bits = rt_dmag(x);
    if (bits == 0) {
        f->e = 0;
        f->m = 0;
        return;
    }
    if (!scaled_form(bits, f)) rt_exactform(x, &f->m, &f->e);
}

void rt_exactdigits(double x, rt_digits* f) {
    if (rt_dmag(x) == 0) {
        rt_todigits(x, f);  // zero: no digits to find
        return;
    }
    rt_exactform(x, &f->m, &f->e);
}

void rt_layreal(rt_num* num, double x, const rt_realspec& c) {
    bool neg = rt_dsign(x) && rt_dmag(x) != 0;

    // Infinity and not-a-number: a fixed text, zero-padded, never cut.
    if (!rt_isfinite(x)) {
        rt_numstart(num, neg ? '-' : 0, false);
        bool g = c.conv == 'g' || c.conv == 'G';
        bool inf = rt_isinf(x);
        const char* text = inf ? "1.#INF" : "1.#QNAN";
        std::uint64_t has = inf ? 4 : 5;
        std::uint64_t want = g ? (c.alt ? std::max<std::uint64_t>(c.prec, 1) - 1 : 0) : c.prec;
        rt_numadd(num, text, inf ? 6 : 7, want > has ? want - has : 0);
        return;
    }
    rt_digits f;
    rt_todigits(x, &f);
    rt_laydigits(num, f, neg, c);
}

void rt_laydigits(rt_num* num, const rt_digits& f, bool neg, const rt_realspec& c) {
    rt_numstart(num, neg ? '-' : 0, true);

    // The digits shown: e and E show prec + 1, g and G p (the precision, 0 taken as 1),
    // f and F those down to the prec-th behind the point.
    bool expo = c.conv == 'e' || c.conv == 'E';
    bool general = c.conv == 'g' || c.conv == 'G';
    std::uint64_t p = general && c.prec == 0 ? 1 : c.prec;
    std::int64_t k;
    if (expo)
        k = p + 1 < FORM_DIGITS ? static_cast<std::int64_t>(p) + 1 : FORM_DIGITS;
    else if (general)
        k = p < FORM_DIGITS ? static_cast<std::int64_t>(p) : FORM_DIGITS;
    else
        k = f.e + 1 + static_cast<std::int64_t>(p);
    char* d = num->buf + DIGITS_AT;
    write_form(d, f, k);
    int e = f.e;
    int n = k < 0 ? 0 : k < FORM_DIGITS ? round_to(d, static_cast<int>(k), &e) : FORM_DIGITS;

    if (expo) {
        exponent(num, d, n, e, p, c.alt, c.conv);
    } else if (general) {
        // The exponent form when the exponent is below -4 or at least p, else fixed with
        // the digits behind the point that are significant; trailing zeros go unless
        // '#'. With p = 6: 123456 stays 123456, 1234567 rounds to 1.23457 at exponent 6
        // and gives 1.23457e+06, 999999.5 rounds to 1 at exponent 6 and gives 1e+06,
        // 0.0001 gives 0.0001, 0.00001 gives 1e-05.
        int sig = n;
        if (!c.alt)
            while (sig > 0 && d[sig - 1] == '0')
                --sig;
        if (e < -4 || static_cast<std::int64_t>(e) >= static_cast<std::int64_t>(p)) {
            std::uint64_t dec = c.alt ? p - 1 : (sig > 0 ? sig - 1 : 0);
            exponent(num, d, n, e, dec, c.alt, c.conv == 'G' ? 'E' : 'e');
        } else {
            // p - 1 - e decimals under '#' (1.5 at p = 6: 1.50000), else those up to the
            // last significant digit (1.5).
            std::uint64_t dec = c.alt ? p - 1 - e : (sig > e + 1 ? sig - (e + 1) : 0);
            fixed(num, d, n, e, dec, c.alt);
        }
    } else {
        fixed(num, d, n, n == 0 ? -1 : e, p, c.alt);
    }
}
