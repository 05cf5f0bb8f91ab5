// The sine of a double below 2^31, correctly rounded, in unsigned integer arithmetic.
//
// Reduction. |x| = m * 2^e is written as (4j + q) * pi/2 + r with |r| <= pi/4: the
// product of m with 2/pi to 320 bits (sinetab.h) gives x * 2/pi with an error below
// 2^-289; its whole part gives the quadrant q, its fraction (or one minus it, when it is
// a half or more, r then negative) times pi/4 to 192 bits gives |r|, normalized to 192
// bits with its top bit set. Of all doubles with 0.75 <= |x| < 2^31 the closest to a
// multiple of pi/2 is x = 0x1.6c6cbc45dc8dep+5, where x * 2/pi lies 2^-61.14 from a whole
// number (tools/sinetab.py finds it), so |r| >= 2^-60.49 and the product's error is below
// 2^-227 of r (the closest to a multiple of pi, where the sine is smallest, is twice that
// x, at 2^-59.49). Below 0.75 the argument itself is r, exact; below 2^-26 sin(x) rounds to
// x itself (|x - sin(x)| < |x|^3 / 6 is less than half the gap to the next double toward
// zero).
//
// Series. With z = r^2 <= (pi/4)^2 < 0.62, sin(r) = r (1 - z S) and cos(r) = 1 - z C,
// S = 1/3! - z (1/5! - z (...)) and C = 1/2! - z (1/4! - ...), evaluated by Horner's rule
// on fractions of W words: every partial value is positive and below one, each product
// is truncated to W words (an error below one unit of the last word, u = 2^-64W), each
// coefficient rounded to nearest (half a unit). An error e in a partial value reaches the
// next one as z * e < 0.62 e, so the partial values of S and C stay within 4u, zS within
// 3.5u plus a sixth of z's error, zC within 3.5u plus half of z's error. The truncated
// series (sinetab.h) add less than u/256.
//
// The stages. The fast stage takes r's top word (W = 1): r's error is then one unit,
// z's below 2.3u; sin(r) comes out within 6 units of its 64-bit significand and one
// more bit of normalization doubles that, cos(r) within 5 units. Its result is used when
// the 11 bits below the double's 53 are more than FAST_ERROR units from a half, that is,
// when every value within the bound rounds to the same double (about 1.6% of arguments
// fail that test). The accurate stage works with W = 3 throughout: r is within 5 units
// of 2^-192 of its significand (the fraction, pi/4 and their product, each truncated or
// rounded to 192 bits), z within 7u, and the result within 2 * (1 + 3.5 + 1.2 + 5) < 22
// units of its 192-bit significand: a relative error below 2^-186. It rounds that
// directly. To round wrong, a double's sine would have to lie within 2^-186 of a
// midpoint between two doubles; each argument comes within 2^-k of one with a chance of
// about 2^(53-k), so of the 2^58 doubles from 2^-26 to 2^31 the closest is expected near
// 2^-111, and one within 2^-186 has a chance of about 2^-75.
#include "runtime/num/sine.h"

#include <cstdint>

#include "runtime/num/fpbits.h"
#include "runtime/num/sinetab.h"
#include "runtime/num/wide.h"

namespace {

using u64 = std::uint64_t;

// The rows of a table (std::size's <iterator> brings the locales along, which a C
// library without glibc's locale internals cannot compile).
template <typename T, int N>
constexpr int rows(const T (&)[N]) {
    return N;
}

constexpr int RWORDS = 3;       // the reduced argument, and the accurate stage
constexpr int FAST_ERROR = 16;  // the fast stage's bound, in units of its 64-bit result

// W words, top word first; as a fraction it is their number over 2^(64 W).
template <int W>
struct words {
    u64 w[W];
};

// Bits b to b + 63 of the n-word number p (top word first), the bits outside it 0; b
// may be negative or beyond the number.
u64 bits64(const u64* p, int n, int b) {
    auto word = [p, n](int k) -> u64 { return k >= 0 && k < n ? p[n - 1 - k] : 0; };
    int k = b >> 6, s = b & 63;
    u64 v = word(k) >> s;
    if (s != 0) v |= word(k + 1) << (64 - s);
    return v;
}

// The W words of an N-word number that start at bit b.
template <int W, int N>
words<W> window(const words<N>& p, int b) {
    words<W> out;
    for (int i = 0; i < W; ++i)
        out.w[i] = bits64(p.w, N, b + 64 * (W - 1 - i));
    return out;
}

// The full product.
template <int W, int V>
words<W + V> mul(const words<W>& a, const words<V>& b) {
    words<W + V> p{};
    for (int i = W - 1; i >= 0; --i) {
        u64 carry = 0;
        for (int j = V - 1; j >= 0; --j) {
            rt_u128 t = rt_add64(rt_add64(rt_mul64(a.w[i], b.w[j]), carry), p.w[i + j + 1]);
            p.w[i + j + 1] = t.lo;
            carry = t.hi;
        }
        p.w[i] = carry;
    }
    return p;
}

// The product of two fractions, truncated to W words.
template <int W>
words<W> mulhi(const words<W>& a, const words<W>& b) {
    return window<W>(mul(a, b), 64 * W);
}

// a - b, modulo 2^(64 W).
template <int W>
words<W> sub(const words<W>& a, const words<W>& b) {
    words<W> d;
    u64 borrow = 0;
    for (int i = W - 1; i >= 0; --i) {
        u64 t = a.w[i] - b.w[i];
        u64 out = (a.w[i] < b.w[i]) | (t < borrow);
        d.w[i] = t - borrow;
        borrow = out;
    }
    return d;
}

template <int W>
bool zero(const words<W>& a) {
    for (u64 w : a.w)
        if (w != 0) return false;
    return true;
}

// Coefficient i of a table of W-word rows.
template <int W>
words<W> row(const u64* table, int i) {
    words<W> c;
    for (int k = 0; k < W; ++k)
        c.w[k] = table[W * i + k];
    return c;
}

// z (c[0] - z (c[1] - ... z c[n-1])).
template <int W>
words<W> series(const words<W>& z, const u64* c, int n) {
    words<W> s = row<W>(c, n - 1);
    for (int i = n - 2; i >= 0; --i)
        s = sub(row<W>(c, i), mulhi(z, s));
    return mulhi(z, s);
}

// |x| = (4j + quadrant) * pi/2 + r, |r| = mant / 2^192 * 2^-shift, mant's top bit set.
struct reduced {
    words<RWORDS> mant;
    int shift;
    int quadrant;
    bool negative;  // r < 0
};

// For |x| = m * 2^e, 2^52 <= m < 2^53, 2^-26 <= |x| < 2^31.
reduced reduce(u64 m, int e) {
    if (e < -53 || (e == -53 && m < (3ull << 51)))  // below 0.75: r is x
        return {{{m << 11, 0, 0}}, -(e + 53), 0, false};

    constexpr int PWORDS = rows(RT_TWO_OVER_PI);
    words<PWORDS> p;
    for (int i = 0; i < PWORDS; ++i)
        p.w[i] = RT_TWO_OVER_PI[i];
    constexpr int N = PWORDS + 1;
    words<N> f = mul(words<1>{{m}}, p);  // x * 2/pi = f * 2^(e - 64 PWORDS)
    int point = 64 * PWORDS - e;         // the binary point's bit
    int quadrant = static_cast<int>(bits64(f.w, N, point) & 3);
    bool negative = bits64(f.w, N, point - 1) & 1;  // the fraction is a half or more
    if (negative) {  // one minus the fraction, from the whole number above
        f = sub(words<N>{}, f);
        quadrant = (quadrant + 1) & 3;
    }
    for (int i = 0; i < N; ++i) {  // the fraction's bits only
        int low = 64 * (N - 1 - i);
        if (low >= point)
            f.w[i] = 0;
        else if (point - low < 64)
            f.w[i] &= (1ull << (point - low)) - 1;
    }
    int top = 0;  // the fraction's top bit; it is at least 2^-62 of a quarter turn
    for (int i = 0; i < N; ++i) {
        if (f.w[i] != 0) {
            top = 64 * (N - i) - 1 - std::countl_zero(f.w[i]);
            break;
        }
    }
    words<RWORDS> frac = window<RWORDS>(f, top + 1 - 64 * RWORDS);
    words<RWORDS> pio4{{RT_PI_OVER_4[0], RT_PI_OVER_4[1], RT_PI_OVER_4[2]}};
    words<2 * RWORDS> r = mul(frac, pio4);  // over 2^384 in [1/4, 1)
    int norm = r.w[0] >> 63 ? 0 : 1;
    return {window<RWORDS>(r, 64 * RWORDS - norm), point - top - 2 + norm, quadrant, negative};
}

// A W-word result: mant / 2^(64 W) * 2^-shift with mant's top bit set, or exactly one.
template <int W>
struct value {
    words<W> mant;
    int shift;
    bool one;
};

template <int W>
value<W> evaluate(const words<W>& r, int shift, bool cosine, const u64* sin_table, int sin_n,
                  const u64* cos_table, int cos_n) {
    words<W> z = window<W>(mul(r, r), 64 * W + 2 * shift);
    if (cosine) {
        words<W> u = series(z, cos_table, cos_n);
        if (zero(u)) return {u, 0, true};  // 1 - z C within 2^-64W of one
        return {sub(words<W>{}, u), 0, false};
    }
    words<W> s = sub(r, mulhi(r, series(z, sin_table, sin_n)));  // r (1 - z S)
    if (s.w[0] >> 63) return {s, shift, false};
    words<W> t;  // one bit of normalization: 1 - z S > 0.89
    for (int i = 0; i < W; ++i)
        t.w[i] = (s.w[i] << 1) | (i + 1 < W ? s.w[i + 1] >> 63 : 0);
    return {t, shift + 1, false};
}

// The double nearest to the value, from its top 53 bits and the next one (a value on a
// midpoint cannot come out of a bound that the rounding has decided).
template <int W>
double round(const value<W>& v, bool negative) {
    if (v.one) return rt_djoin(negative, RT_DBL_ONE, -RT_DBL_FRAC);
    // A carry out of the 53 bits moves into the exponent field, as it should.
    u64 sig = (v.mant.w[0] >> 11) + ((v.mant.w[0] >> 10) & 1);
    return rt_djoin(negative, sig, -53 - v.shift);
}

// The sign of the result: x's, flipped in the lower half turn and for a negative r of a
// sine.
bool negative_result(bool negative_x, const reduced& red) {
    bool cosine = red.quadrant & 1;
    return (negative_x != (red.quadrant >= 2)) != (!cosine && red.negative);
}

bool fast(const reduced& red, bool negative_x, double* result) {
    value<1> v = evaluate<1>(words<1>{{red.mant.w[0]}}, red.shift, red.quadrant & 1, RT_SIN_FAST,
                             rows(RT_SIN_FAST), RT_COS_FAST, rows(RT_COS_FAST));
    if (!v.one) {
        int rest = static_cast<int>(v.mant.w[0] & 0x7FF) - 0x400;
        if (rest >= -FAST_ERROR && rest <= FAST_ERROR) return false;
    }
    *result = round(v, negative_result(negative_x, red));
    return true;
}

double accurate(const reduced& red, bool negative_x) {
    value<RWORDS> v =
        evaluate<RWORDS>(red.mant, red.shift, red.quadrant & 1, &RT_SIN_ACCURATE[0][0],
                         rows(RT_SIN_ACCURATE), &RT_COS_ACCURATE[0][0], rows(RT_COS_ACCURATE));
    return round(v, negative_result(negative_x, red));
}

// x below 2^-26 in magnitude (zero and denormals too): sin(x) rounds to x.
bool tiny(double x) {
    return rt_dmag(x) < rt_dbits(0x1p-26);
}

reduced reduce_of(double x) {
    rt_dsig d = rt_dsplit(rt_dbits(x));
    return reduce(d.sig, d.exp);
}

}  // namespace

double rt_sine(double x) {
    if (tiny(x)) return x;
    reduced red = reduce_of(x);
    double s;
    if (fast(red, rt_dsign(x), &s)) return s;
    return accurate(red, rt_dsign(x));
}

bool rt_sinefast(double x, double* result) {
    if (tiny(x)) {
        *result = x;
        return true;
    }
    return fast(reduce_of(x), rt_dsign(x), result);
}

double rt_sineaccurate(double x) {
    if (tiny(x)) return x;
    return accurate(reduce_of(x), rt_dsign(x));
}
