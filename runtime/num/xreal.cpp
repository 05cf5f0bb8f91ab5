// Extended reals by integer arithmetic, one shape per operation: the operands' special
// cases settled first, then the finite ones taken apart into a sign, an exponent e and a
// 64-bit significand with the top bit set (value = sig * 2^(e - 63)), an exact or sticky
// result of up to 128 bits (value = x * 2^(e - 127), x's top bit set) made of them by
// wide.h's arithmetic, and that rounded once into the format it is stored in.
#include "runtime/num/xreal.h"

#include "runtime/num/fpbits.h"
#include "runtime/num/wide.h"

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
constexpr format DOUBLE = {RT_DBL_FRAC + 1, RT_DBL_BIAS, RT_DBL_EMAX};
constexpr format SINGLE = {RT_FLT_FRAC + 1, RT_FLT_BIAS, RT_FLT_EMAX};

// A rounded finite value: the significand in units of the last place of the format at
// the biased exponent be (0 for a denormal, counted as 1). A normal one has bit p - 1
// set; a rounded result at be = emax is an infinity.
struct rounded {
    std::uint64_t sig;
    int be;
};

// The classes of an operand. The x87 unit takes an encoding whose integer bit
// contradicts its exponent (an unnormal, a pseudo-infinity or pseudo-NaN) as an invalid
// operand; so does this layer. An integer bit with a zero exponent is a denormal's value
// as it stands, as there.
enum xclass { ZERO, FINITE, INF, QNAN, SNAN, UNSUPPORTED };

xclass classof(rt_xreal x) {
    int be = x.se & EMAX;
    if (be == 0) return x.m == 0 ? ZERO : FINITE;
    if ((x.m & TOP) == 0) return UNSUPPORTED;
    if (be != EMAX) return FINITE;
    if ((x.m << 1) == 0) return INF;
    return (x.m & QUIET) != 0 ? QNAN : SNAN;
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

// Settles an operation with an operand that is not a number or not supported, as the
// x87 unit does: an unsupported operand is invalid and gives the default NaN; a
// signalling NaN raises invalid; a quiet NaN beside a signalling one is the result, and
// of two NaNs of the same kind the one with the larger significand, the positive one of
// equal significands; the result is made quiet. False, *r untouched, for other operands.
bool nanof(rt_xreal a, rt_xreal b, rt_xreal* r, int* kind) {
    xclass ca = classof(a), cb = classof(b);
    if (ca == UNSUPPORTED || cb == UNSUPPORTED) {
        *kind = RT_FP_INVALID;
        *r = DEFAULT_NAN;
        return true;
    }
    bool na = ca == QNAN || ca == SNAN, nb = cb == QNAN || cb == SNAN;
    if (!na && !nb) return false;
    if (ca == SNAN || cb == SNAN) *kind = RT_FP_INVALID;
    if (!na)
        *r = b;
    else if (!nb || ca != cb)
        *r = nb && ca == SNAN ? b : a;
    else
        *r = b.m > a.m || (b.m == a.m && !isneg(b)) ? b : a;
    r->m |= QUIET;
    return true;
}

// The biased exponent of a finite x as its significand counts it: a denormal's (and a
// pseudo-denormal's, whose integer bit is set) is that of the least normals.
int scale(rt_xreal x) {
    int be = x.se & EMAX;
    return be == 0 ? 1 : be;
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

// Rounds x * 2^(e - 127) (x's top bit set; its bits below the rounding place only matter
// as all zero, a half or more) to nearest, ties to even, into the format f.
rounded roundto(int e, rt_u128 x, const format& f, int* kind) {
    int be = e + f.bias;
    int keep = be >= 1 ? f.p : f.p - (1 - be);  // the significant bits of a denormal
    rounded r = {0, be >= 1 ? be : 0};
    if (keep <= 0) {
        // Below half the smallest denormal: zero; from half on, the smallest denormal,
        // except half itself, a tie, which goes to the even zero.
        if (keep == 0 && !rt_eq128(x, rt_u128{TOP, 0})) r.sig = 1;
        return r;
    }
    r.sig = rt_shr128(x, 128 - keep).lo;
    rt_u128 rest = rt_and128(x, rt_mask128(128 - keep));
    rt_u128 half = rt_shl128(rt_u128{0, 1}, 127 - keep);
    if (rt_less128(half, rest) || (rt_eq128(rest, half) && (r.sig & 1) != 0)) {
        if (r.be >= 1 && r.sig == ~0ull >> (64 - keep)) {  // all ones: the next binade
            r.sig = 1ull << (keep - 1);
            ++r.be;
        } else {
            ++r.sig;  // a denormal may carry into the least normal's integer bit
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
    int width = f.p == DOUBLE.p ? 64 : 32;
    return (negative ? 1ull << (width - 1) : 0) | mag;
}

// The bits of a NaN of the format f, quiet, with the payload's top bits.
std::uint64_t nanbits(rt_xreal x, const format& f) {
    int width = f.p == DOUBLE.p ? 64 : 32;
    std::uint64_t frac = (x.m << 1) >> (65 - f.p) | 1ull << (f.p - 2);
    std::uint64_t mag = static_cast<std::uint64_t>(f.emax) << (f.p - 1) | frac;
    return (isneg(x) ? 1ull << (width - 1) : 0) | mag;
}

std::uint64_t tobits(rt_xreal x, const format& f, int* kind) {
    int width = f.p == DOUBLE.p ? 64 : 32;
    rt_xreal n;
    if (nanof(x, x, &n, kind)) return nanbits(n, f);
    std::uint64_t sign = isneg(x) ? 1ull << (width - 1) : 0;
    xclass c = classof(x);
    if (c == INF) return sign | static_cast<std::uint64_t>(f.emax) << (f.p - 1);
    if (c == ZERO) return sign;
    std::uint64_t sig;
    int e = unpack(x, &sig);
    return bitsof(isneg(x), roundto(e, rt_u128{sig, 0}, f, kind), f);
}

// The sum of two finite values, by magnitude, the larger first.
rt_xreal addfinite(rt_xreal a, rt_xreal b, bool subtract, int* kind) {
    bool negative = isneg(a);
    if (classof(b) == ZERO) {  // a may be zero too: the caller settled the sign of that
        if ((a.m & TOP) != 0) a.se = static_cast<std::uint16_t>((a.se & SIGN) | scale(a));
        return a;  // a pseudo-denormal written as the normal it is
    }
    std::uint64_t sa, sb;
    int ea = unpack(a, &sa), eb = unpack(b, &sb);
    // Each significand at bits 63..126, a spare top bit for the carry; the smaller one's
    // bits shifted out below the 63 spare ones still count as not all zero.
    rt_u128 x = rt_shr128(rt_u128{sa, 0}, 1);
    rt_u128 y = rt_shrsticky128(rt_shr128(rt_u128{sb, 0}, 1), ea - eb);
    x = subtract ? rt_sub128(x, y) : rt_add128(x, y);
    if (rt_eq128(x, rt_u128{0, 0})) return xzero(false);  // x - x is +0 to nearest
    int n = rt_clz128(x);
    return pack(negative, roundto(ea + 1 - n, rt_shl128(x, n), EXTENDED, kind));
}

// |a| < |b| for finite a and b.
bool magless(rt_xreal a, rt_xreal b) {
    int ea = scale(a), eb = scale(b);
    return ea < eb || (ea == eb && a.m < b.m);
}

}  // namespace

rt_xreal rt_xof(double x) {
    std::uint64_t bits = rt_dbits(x);
    bool negative = rt_dsign(x);
    std::uint16_t sign = negative ? SIGN : 0;
    if (!rt_isfinite(x)) {
        if (rt_isinf(x)) return xinf(negative);
        std::uint64_t frac = bits & RT_DBL_FRACMASK;
        return {TOP | QUIET | frac << 11, static_cast<std::uint16_t>(sign | EMAX)};
    }
    rt_dsig s = rt_dsplit(bits);  // x = sig * 2^exp
    if (s.sig == 0) return xzero(negative);
    int shift = std::countl_zero(s.sig);  // 11 for a normal value
    auto be = static_cast<std::uint16_t>(s.exp + 63 - shift + BIAS);
    return {s.sig << shift, static_cast<std::uint16_t>(sign | be)};
}

rt_xreal rt_xmulq(rt_xreal a, rt_xreal b, int* kind) {
    rt_xreal r;
    if (nanof(a, b, &r, kind)) return r;
    bool negative = isneg(a) != isneg(b);
    xclass ca = classof(a), cb = classof(b);
    if (ca == INF || cb == INF) {
        if (ca == ZERO || cb == ZERO) {
            *kind = RT_FP_INVALID;
            return DEFAULT_NAN;
        }
        return xinf(negative);
    }
    if (ca == ZERO || cb == ZERO) return xzero(negative);
    std::uint64_t sa, sb;
    int e = unpack(a, &sa) + unpack(b, &sb);
    rt_u128 p = rt_mul64(sa, sb);
    if (p.hi >> 63 != 0)
        ++e;
    else
        p = rt_shl128(p, 1);
    return pack(negative, roundto(e, p, EXTENDED, kind));
}

rt_xreal rt_xdivq(rt_xreal a, rt_xreal b, int* kind) {
    rt_xreal r;
    if (nanof(a, b, &r, kind)) return r;
    bool negative = isneg(a) != isneg(b);
    xclass ca = classof(a), cb = classof(b);
    if (ca == INF) {
        if (cb == INF) {
            *kind = RT_FP_INVALID;
            return DEFAULT_NAN;
        }
        return xinf(negative);
    }
    if (cb == INF) return xzero(negative);
    if (cb == ZERO) {
        *kind = ca == ZERO ? RT_FP_INVALID : RT_FP_ZERODIVIDE;
        return ca == ZERO ? DEFAULT_NAN : xinf(negative);
    }
    if (ca == ZERO) return xzero(negative);
    std::uint64_t sa, sb;
    int e = unpack(a, &sa) - unpack(b, &sb);
    // A quotient of 64 bits with its top bit set: sa * 2^64 / sb when sa < sb, else
    // sa * 2^63 / sb. The remainder, below sb, gives the bit behind it and whether
    // anything is left.
    rt_u128 x = sa < sb ? rt_u128{sa, 0} : rt_shr128(rt_u128{sa, 0}, 1);
    if (sa < sb) --e;
    std::uint64_t q = rt_div64(x, sb);
    std::uint64_t rem = x.lo - q * sb;
    bool half = rem >= sb - rem;  // 2 rem >= sb, without the carry out of 2 rem
    bool rest = rem != 0 && rem != sb - rem;
    rt_u128 quotient = {q, (half ? TOP : 0) | static_cast<std::uint64_t>(rest)};
    return pack(negative, roundto(e, quotient, EXTENDED, kind));
}

rt_xreal rt_xaddq(rt_xreal a, rt_xreal b, int* kind) {
    rt_xreal r;
    if (nanof(a, b, &r, kind)) return r;
    xclass ca = classof(a), cb = classof(b);
    if (ca == INF || cb == INF) {
        if (ca == INF && cb == INF && isneg(a) != isneg(b)) {
            *kind = RT_FP_INVALID;
            return DEFAULT_NAN;
        }
        return ca == INF ? a : b;
    }
    if (ca == ZERO && cb == ZERO) return xzero(isneg(a) && isneg(b));
    if (magless(a, b)) return addfinite(b, a, isneg(a) != isneg(b), kind);
    return addfinite(a, b, isneg(a) != isneg(b), kind);
}

rt_xreal rt_xsubq(rt_xreal a, rt_xreal b, int* kind) {
    xclass cb = classof(b);
    if (cb != QNAN && cb != SNAN) b.se ^= SIGN;
    return rt_xaddq(a, b, kind);
}

double rt_xtodoubleq(rt_xreal x, int* kind) {
    return rt_dofbits(tobits(x, DOUBLE, kind));
}

float rt_xtofloatq(rt_xreal x, int* kind) {
    return rt_fofbits(static_cast<std::uint32_t>(tobits(x, SINGLE, kind)));
}

namespace {

// The product of two normal doubles in the extended format, rounded on into the format
// F, when that keeps it normal: the exponent and F.p bits with the top one set. False
// otherwise. (A template, so that each use is compiled with its format's constants.)
template <format F>
bool quickproduct(std::uint64_t a, std::uint64_t b, std::uint64_t* sig, int* e) {
    int ea = rt_dfield(a), eb = rt_dfield(b);
    if (ea == 0 || ea == RT_DBL_EMAX || eb == 0 || eb == RT_DBL_EMAX) return false;
    *e = rt_xmulsig<F.p>(a, b, sig);
    return *e >= 1 - F.bias && *e <= F.bias;
}

// The general product of two doubles through the extended format; a signalling NaN
// operand raises invalid, as the x87 unit's load of it does, before the widening makes
// it quiet.
rt_xreal wideproduct(double a, double b, int* kind) {
    if (rt_issnan(a) || rt_issnan(b)) *kind = RT_FP_INVALID;
    return rt_xmulq(rt_xof(a), rt_xof(b), kind);
}

}  // namespace

double rt_xmuldq(double a, double b, int* kind) {
    std::uint64_t ba = rt_dbits(a), bb = rt_dbits(b);
    std::uint64_t sig;
    int e;
    if (quickproduct<DOUBLE>(ba, bb, &sig, &e))
        return rt_djoin(((ba ^ bb) & RT_DBL_SIGN) != 0, sig, e - RT_DBL_FRAC);
    return rt_xtodoubleq(wideproduct(a, b, kind), kind);
}

float rt_xmulfq(double a, double b, int* kind) {
    std::uint64_t ba = rt_dbits(a), bb = rt_dbits(b);
    std::uint64_t sig;
    int e;
    if (quickproduct<SINGLE>(ba, bb, &sig, &e))
        return rt_fjoin(((ba ^ bb) & RT_DBL_SIGN) != 0, static_cast<std::uint32_t>(sig),
                        e - RT_FLT_FRAC);
    return rt_xtofloatq(wideproduct(a, b, kind), kind);
}
