// Extended reals by integer arithmetic. A finite non-zero operand is taken apart into its
// sign, its exponent e and a 64-bit significand with the top bit set (value = sig *
// 2^(e - 63)); an exact or sticky result of up to 128 bits (value = hi:lo * 2^(e - 127))
// is rounded once into the format it is stored in.
#include "runtime/xreal.h"

#include <bit>

#include "runtime/wide.h"

namespace {

constexpr std::uint64_t TOP = 1ull << 63;
constexpr std::uint64_t QUIET = 1ull << 62;  // the quiet bit of a NaN's significand
constexpr std::uint16_t SIGN = 0x8000;
constexpr int EMAX = 0x7FFF;  // the biased exponent of infinities and NaNs
constexpr int BIAS = 16383;
constexpr rt_xreal DEFAULT_NAN = {0xC000000000000000ull, 0xFFFF};

// A format to round into: significant bits, exponent bias, biased exponent of infinity.
struct format {
    int p;
    int bias;
    int emax;
};
constexpr format EXTENDED = {64, BIAS, EMAX};
constexpr format DOUBLE = {53, 1023, 0x7FF};
constexpr format SINGLE = {24, 127, 0xFF};

// A rounded finite value: the significand in units of the last place of the format at
// the biased exponent be (0 for a denormal, counted as 1). A normal one has bit p - 1
// set; a rounded result at be = emax is an infinity.
struct rounded {
    std::uint64_t sig;
    int be;
};

bool isxnan(rt_xreal x) {
    return (x.se & EMAX) == EMAX && (x.m << 1) != 0;
}
bool isxinf(rt_xreal x) {
    return (x.se & EMAX) == EMAX && (x.m << 1) == 0;
}
bool isxzero(rt_xreal x) {
    return (x.se & EMAX) == 0 && x.m == 0;
}
bool isneg(rt_xreal x) {
    return (x.se & SIGN) != 0;
}
rt_xreal xinf(bool negative) {
    return {TOP, static_cast<std::uint16_t>(negative ? SIGN | EMAX : EMAX)};
}
rt_xreal xzero(bool negative) {
    return {0, static_cast<std::uint16_t>(negative ? SIGN : 0)};
}

// The unbiased exponent of a finite non-zero x, whose significand *sig then has its top
// bit set.
int unpack(rt_xreal x, std::uint64_t* sig) {
    int be = x.se & EMAX;
    if (be == 0) {  // a denormal: value = m * 2^(1 - BIAS - 63)
        int shift = std::countl_zero(x.m);
        *sig = x.m << shift;
        return 1 - BIAS - shift;
    }
    *sig = x.m;
    return be - BIAS;
}

// The NaN an operation with a NaN operand gives, quiet: of two, the larger significand,
// the positive one of equal significands.
rt_xreal nanof(rt_xreal a, rt_xreal b) {
    rt_xreal r = a;
    if (!isxnan(a))
        r = b;
    else if (isxnan(b)) {
        std::uint64_t ma = a.m | QUIET, mb = b.m | QUIET;
        if (mb > ma || (mb == ma && !isneg(b))) r = b;
    }
    r.m |= QUIET;
    return r;
}

// Rounds hi:lo * 2^(e - 127) (hi's top bit set; lo's bits below the rounding place only
// matter as not all zero) to nearest, ties to even, into the format f.
rounded roundto(int e, std::uint64_t hi, std::uint64_t lo, const format& f, int* kind) {
    int be = e + f.bias;
    int keep = be >= 1 ? f.p : f.p - (1 - be);  // the significant bits of a denormal
    if (be < 1) be = 0;
    rounded r = {0, be};
    if (keep <= 0) {
        // Below half the smallest denormal: zero; from half on, the smallest denormal,
        // except half itself, a tie, which goes to the even zero.
        if (keep == 0 && (hi != TOP || lo != 0)) r.sig = 1;
        return r;
    }
    int drop = 64 - keep;
    std::uint64_t half, rest;
    if (drop == 0) {
        r.sig = hi;
        half = lo >> 63;
        rest = lo << 1;
    } else {
        r.sig = hi >> drop;
        half = (hi >> (drop - 1)) & 1;
        rest = drop == 1 ? lo : hi << (65 - drop) | lo;  // below the half: zero or not
    }
    if (half != 0 && (rest != 0 || (r.sig & 1) != 0)) {
        ++r.sig;
        if (keep == 64 && r.sig == 0) {  // carried out of the 64 bits
            r.sig = TOP;
            ++r.be;
        } else if (keep < 64 && r.sig >> keep != 0) {
            if (r.be >= 1) {  // the next binade
                r.sig >>= 1;
                ++r.be;
            }
            // A denormal that reaches the smallest normal is one as it stands.
        }
    }
    if (r.be == 0 && r.sig >> (f.p - 1) != 0) r.be = 1;
    if (r.be >= f.emax) {
        r.be = f.emax;
        r.sig = 0;
        *kind = RT_FP_OVERFLOW;
    }
    return r;
}

rt_xreal pack(bool negative, const rounded& r) {
    std::uint16_t se = static_cast<std::uint16_t>((negative ? SIGN : 0) | r.be);
    return {r.be == EMAX ? TOP : r.sig, se};
}

// The bits of a double or a float: the significand's top bit carries into the exponent.
std::uint64_t bitsof(bool negative, const rounded& r, const format& f) {
    std::uint64_t frac = r.sig & ((1ull << (f.p - 1)) - 1);
    std::uint64_t mag = static_cast<std::uint64_t>(r.be) << (f.p - 1) | frac;
    int width = f.p == 53 ? 64 : 32;
    return (negative ? 1ull << (width - 1) : 0) | mag;
}

// The bits of a NaN of the format f, quiet, with the payload's top bits.
std::uint64_t nanbits(rt_xreal x, const format& f) {
    int width = f.p == 53 ? 64 : 32;
    std::uint64_t frac = (x.m << 1) >> (65 - f.p) | 1ull << (f.p - 2);
    std::uint64_t mag = static_cast<std::uint64_t>(f.emax) << (f.p - 1) | frac;
    return (isneg(x) ? 1ull << (width - 1) : 0) | mag;
}

std::uint64_t tobits(rt_xreal x, const format& f, int* kind) {
    int width = f.p == 53 ? 64 : 32;
    if (isxnan(x)) return nanbits(x, f);
    std::uint64_t sign = isneg(x) ? 1ull << (width - 1) : 0;
    if (isxinf(x)) return sign | static_cast<std::uint64_t>(f.emax) << (f.p - 1);
    if (isxzero(x)) return sign;
    std::uint64_t sig;
    int e = unpack(x, &sig);
    return bitsof(isneg(x), roundto(e, sig, 0, f, kind), f);
}

// Shifts hi:lo right by n, folding the bits shifted out into the lowest bit.
void shiftsticky(std::uint64_t* hi, std::uint64_t* lo, int n) {
    if (n == 0) return;
    std::uint64_t h = *hi, l = *lo, out;
    if (n < 64) {
        out = l << (64 - n);
        *lo = l >> n | h << (64 - n);
        *hi = h >> n;
    } else if (n < 128) {
        out = l | (n == 64 ? 0 : h << (128 - n));
        *lo = n == 64 ? h : h >> (n - 64);
        *hi = 0;
    } else {
        out = h | l;
        *lo = 0;
        *hi = 0;
    }
    if (out != 0) *lo |= 1;
}

// The sum of two finite values, by magnitude, the larger first.
rt_xreal addfinite(rt_xreal a, rt_xreal b, bool subtract, int* kind) {
    bool negative = isneg(a);
    if (isxzero(b)) return a;  // a may be zero too: the caller settled the sign of that
    std::uint64_t sa, sb;
    int ea = unpack(a, &sa), eb = unpack(b, &sb);
    // Each significand at bits 63..126, a spare top bit for the carry.
    std::uint64_t hi = sa >> 1, lo = sa << 63;
    std::uint64_t bhi = sb >> 1, blo = sb << 63;
    shiftsticky(&bhi, &blo, ea - eb);
    if (subtract) {
        hi -= bhi + (lo < blo);
        lo -= blo;
    } else {
        lo += blo;
        hi += bhi + (lo < blo);
    }
    if (hi == 0 && lo == 0) return xzero(false);  // x - x is +0 to nearest
    int n = hi != 0 ? std::countl_zero(hi) : 64 + std::countl_zero(lo);
    if (n >= 64) {
        hi = lo << (n - 64);
        lo = 0;
    } else if (n > 0) {
        hi = hi << n | lo >> (64 - n);
        lo <<= n;
    }
    return pack(negative, roundto(ea + 1 - n, hi, lo, EXTENDED, kind));
}

bool magless(rt_xreal a, rt_xreal b) {
    int ea = a.se & EMAX, eb = b.se & EMAX;
    return ea < eb || (ea == eb && a.m < b.m);
}

}  // namespace

rt_xreal rt_xof(double x) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    bool negative = bits >> 63 != 0;
    int be = static_cast<int>(bits >> 52) & 0x7FF;
    std::uint64_t frac = bits & ((1ull << 52) - 1);
    std::uint16_t sign = negative ? SIGN : 0;
    if (be == 0x7FF) {
        if (frac == 0) return xinf(negative);
        return {TOP | QUIET | frac << 11, static_cast<std::uint16_t>(sign | EMAX)};
    }
    if (be == 0) {
        if (frac == 0) return xzero(negative);
        int shift = std::countl_zero(frac);  // 12 or more
        // frac * 2^-1074 = (frac << shift) * 2^(-1074 - shift), the top bit worth 2^(-1011 - shift)
        return {frac << shift, static_cast<std::uint16_t>(sign | (BIAS - 1011 - shift))};
    }
    return {TOP | frac << 11, static_cast<std::uint16_t>(sign | (be - 1023 + BIAS))};
}

rt_xreal rt_xmulq(rt_xreal a, rt_xreal b, int* kind) {
    bool negative = isneg(a) != isneg(b);
    if (isxnan(a) || isxnan(b)) return nanof(a, b);
    if (isxinf(a) || isxinf(b)) {
        if (isxzero(a) || isxzero(b)) {
            *kind = RT_FP_INVALID;
            return DEFAULT_NAN;
        }
        return xinf(negative);
    }
    if (isxzero(a) || isxzero(b)) return xzero(negative);
    std::uint64_t sa, sb;
    int e = unpack(a, &sa) + unpack(b, &sb);
    rt_u128 p = rt_mul64(sa, sb);
    if (p.hi >> 63 != 0)
        ++e;
    else {
        p.hi = p.hi << 1 | p.lo >> 63;
        p.lo <<= 1;
    }
    return pack(negative, roundto(e, p.hi, p.lo, EXTENDED, kind));
}

rt_xreal rt_xdivq(rt_xreal a, rt_xreal b, int* kind) {
    bool negative = isneg(a) != isneg(b);
    if (isxnan(a) || isxnan(b)) return nanof(a, b);
    if (isxinf(a)) {
        if (isxinf(b)) {
            *kind = RT_FP_INVALID;
            return DEFAULT_NAN;
        }
        return xinf(negative);
    }
    if (isxinf(b)) return xzero(negative);
    if (isxzero(b)) {
        *kind = isxzero(a) ? RT_FP_INVALID : RT_FP_ZERODIVIDE;
        return isxzero(a) ? DEFAULT_NAN : xinf(negative);
    }
    if (isxzero(a)) return xzero(negative);
    std::uint64_t sa, sb;
    int e = unpack(a, &sa) - unpack(b, &sb);
    // Long division of a 65-bit remainder (carry, r) by sb, one quotient bit a step:
    // 64 bits into hi, the next bit and whether anything remains into lo.
    bool carry = false;
    std::uint64_t r = sa;
    if (sa < sb) {
        r = sa << 1;  // the quotient is below 1: start from 2 sa
        carry = true;
        --e;
    }
    std::uint64_t hi = 0;
    for (int i = 0; i < 64; ++i) {
        hi <<= 1;
        if (carry || r >= sb) {
            r -= sb;
            hi |= 1;
        }
        carry = (r >> 63) != 0;
        r <<= 1;
    }
    std::uint64_t lo = (carry || r >= sb) ? TOP : 0;
    if (lo != 0) r -= sb;
    if (r != 0) lo |= 1;
    return pack(negative, roundto(e, hi, lo, EXTENDED, kind));
}

rt_xreal rt_xaddq(rt_xreal a, rt_xreal b, int* kind) {
    if (isxnan(a) || isxnan(b)) return nanof(a, b);
    if (isxinf(a) || isxinf(b)) {
        if (isxinf(a) && isxinf(b) && isneg(a) != isneg(b)) {
            *kind = RT_FP_INVALID;
            return DEFAULT_NAN;
        }
        return isxinf(a) ? a : b;
    }
    if (isxzero(a) && isxzero(b)) return xzero(isneg(a) && isneg(b));
    if (magless(a, b)) return addfinite(b, a, isneg(a) != isneg(b), kind);
    return addfinite(a, b, isneg(a) != isneg(b), kind);
}

rt_xreal rt_xsubq(rt_xreal a, rt_xreal b, int* kind) {
    if (!isxnan(b)) b.se ^= SIGN;
    return rt_xaddq(a, b, kind);
}

double rt_xtodoubleq(rt_xreal x, int* kind) {
    return std::bit_cast<double>(tobits(x, DOUBLE, kind));
}

float rt_xtofloatq(rt_xreal x, int* kind) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(tobits(x, SINGLE, kind)));
}

namespace {

// The product of two normal doubles in the extended format, rounded on into the format
// F, when that keeps it normal: the exponent and F.p bits with the top one set. False
// otherwise. (A template, so that each use is compiled with its format's constants.)
template <format F>
bool quickproduct(std::uint64_t a, std::uint64_t b, std::uint64_t* sig, int* e) {
    constexpr int p = F.p;
    int ea = static_cast<int>(a >> 52) & 0x7FF, eb = static_cast<int>(b >> 52) & 0x7FF;
    if (ea == 0 || ea == 0x7FF || eb == 0 || eb == 0x7FF) return false;
    rt_u128 x = rt_mul64(a << 11 | TOP, b << 11 | TOP);
    // Without branches on the value's bits, which random values would mispredict: the
    // product normalised to hi:lo (a product below 2 shifted by one), then rounded.
    std::uint64_t below2 = (x.hi >> 63) ^ 1;
    int shift = static_cast<int>(below2);
    std::uint64_t hi = x.hi << shift | (x.lo >> 63 & below2);
    std::uint64_t lo = x.lo << shift;
    int ex = ea + eb - 2046 + 1 - shift;
    // To 64 bits; a carry out of them only from all ones, which no product of two
    // 53-bit significands has.
    std::uint64_t m = hi + ((lo >> 63) & (static_cast<std::uint64_t>((lo << 1) != 0) | (hi & 1)));
    // Then to p bits; a carry out of them makes the next power of two.
    int drop = 64 - p;
    std::uint64_t s = m >> drop, rest = m & ((1ull << drop) - 1), half = 1ull << (drop - 1);
    s += static_cast<std::uint64_t>(rest > half) | (static_cast<std::uint64_t>(rest == half) & s);
    std::uint64_t carry = s >> p;
    *sig = s >> carry;
    *e = ex + static_cast<int>(carry);
    return *e >= 1 - F.bias && *e <= F.bias;
}

// The processor's own product of two doubles, rounded once, where the rounding through
// 64 bits cannot differ from it: away from the ends of the range, and unless the 64-bit
// product could fall on the midpoint of two doubles (its low 11 bits 0x400, from 0x3FF or
// 0x400 before its rounding). Rounding to nearest moves no value across a point of the
// 64-bit grid, so only landing on a midpoint that the exact product is not can change the
// double. The test of the integer product lies beside the multiplication, not before it.
bool quickdouble(std::uint64_t a, std::uint64_t b) {
    int ea = static_cast<int>(a >> 52) & 0x7FF, eb = static_cast<int>(b >> 52) & 0x7FF;
    int e = ea + eb - 2046;  // the product's exponent, or one below it
    if (ea == 0 || ea == 0x7FF || eb == 0 || eb == 0x7FF || e < -1020 || e > 1021) return false;
    rt_u128 x = rt_mul64(a << 11 | TOP, b << 11 | TOP);
    std::uint64_t low = (x.hi >> 63 != 0 ? x.hi : x.hi << 1 | x.lo >> 63) & 0x7FF;
    return low != 0x3FF && low != 0x400;
}

}  // namespace

double rt_xmuldq(double a, double b, int* kind) {
    std::uint64_t ba = std::bit_cast<std::uint64_t>(a), bb = std::bit_cast<std::uint64_t>(b);
    if (quickdouble(ba, bb)) return a * b;
    std::uint64_t sig;
    int e;
    if (quickproduct<DOUBLE>(ba, bb, &sig, &e)) {
        std::uint64_t sign = (ba ^ bb) & TOP;
        return std::bit_cast<double>(sign | ((static_cast<std::uint64_t>(e + 1022) << 52) + sig));
    }
    return rt_xtodoubleq(rt_xmulq(rt_xof(a), rt_xof(b), kind), kind);
}

float rt_xmulfq(double a, double b, int* kind) {
    std::uint64_t ba = std::bit_cast<std::uint64_t>(a), bb = std::bit_cast<std::uint64_t>(b);
    std::uint64_t sig;
    int e;
    if (quickproduct<SINGLE>(ba, bb, &sig, &e)) {
        auto sign = static_cast<std::uint32_t>((ba ^ bb) >> 32) & 0x80000000u;
        auto mag = (static_cast<std::uint32_t>(e + 126) << 23) + static_cast<std::uint32_t>(sig);
        return std::bit_cast<float>(sign | mag);
    }
    return rt_xtofloatq(rt_xmulq(rt_xof(a), rt_xof(b), kind), kind);
}
