// Extended reals: the values of the 80-bit extended format (a sign, a 15-bit exponent,
// a 64-bit significand with its integer bit written out, denormals below the normal
// range), computed by the runtime itself with plain integer arithmetic, so that the
// same operands give the same bits on every processor. Every operation rounds its exact
// result once to the format, to nearest with ties to even; infinities are affine.
//
// Only the operations the program needs are here: a double widened, the four operations,
// the rounding to a double or a float, and a product of two doubles rounded through the
// format to a double or a float. Each comes in a quiet form, rt_xmulq and the like, which
// hands back the masked result and stores the kind raised in *kind, leaving it as it is
// when none is (so one variable set to 0 gathers a chain of operations); rt_xstop turns
// a quiet form into one that ends the program with the floating-point stop (fpenv.h) of
// the kind raised. An operation raises at most one kind:
//   invalid     0 * inf, inf - inf (of an addition or subtraction), 0 / 0, inf / inf, a
//               signalling NaN operand, an encoding the x87 unit does not support (an
//               exponent above zero without the integer bit)
//   zerodivide  a finite non-zero value divided by zero (inf / 0 is inf, no exception)
//   overflow    a finite result rounded beyond the range of the type it is rounded to
// Underflow and inexact results pass silently. The masked result of an invalid operation
// is the default NaN (negative, quiet, significand 0xC000000000000000), of a division by
// zero and of an overflow an infinity. A NaN operand gives a NaN, made quiet, as the x87
// unit chooses it: a quiet one beside a signalling one; of two quiet or two signalling
// ones, the one with the larger significand, the positive one when they are equal.
#pragma once

#include <cstdint>

#include "runtime/fp/fpenv.h"
#include "runtime/num/fpbits.h"
#include "runtime/num/wide.h"

struct rt_xreal {
    std::uint64_t m;   // significand, the integer bit at bit 63 (0 in a zero or a denormal)
    std::uint16_t se;  // sign at bit 15, then the exponent biased by 16383 (0x7FFF: inf, NaN)
};

// The double x exactly; a signalling NaN becomes quiet, without exception.
rt_xreal rt_xof(double x);

rt_xreal rt_xmulq(rt_xreal a, rt_xreal b, int* kind);
rt_xreal rt_xdivq(rt_xreal a, rt_xreal b, int* kind);
rt_xreal rt_xaddq(rt_xreal a, rt_xreal b, int* kind);
rt_xreal rt_xsubq(rt_xreal a, rt_xreal b, int* kind);
// x rounded to a double or a float; a NaN keeps its sign and the top bits of its payload.
// The library rounds to a float only within rt_xmulfq; the rounding of any extended value
// is public so that it is held against the x87 unit on every value, not only on products.
double rt_xtodoubleq(rt_xreal x, int* kind);
float rt_xtofloatq(rt_xreal x, int* kind);

// The product a * b rounded to the extended format and then to a double or a float, as
// rt_xtodoubleq(rt_xmulq(rt_xof(a), rt_xof(b))) gives it, except that a signalling NaN
// operand raises invalid, as the x87 unit's load of it does; quicker where both operands
// and the result are normal.
double rt_xmuldq(double a, double b, int* kind);
float rt_xmulfq(double a, double b, int* kind);

// The core of those products where both operands are normal doubles (bits a and b, the
// signs ignored): the exact product of their magnitudes rounded to the extended format's
// 64 bits and then to P bits (53 for a double, 24 for a float), to nearest with ties to
// even each time, with no range applied. The P-bit significand, top bit set, goes to
// *sig; returned is the exponent of its top bit (value = sig * 2^(result - P + 1)).
// Inline, for callers that know both operands normal and the result in range.
template <int P>
constexpr int rt_xmulsig(std::uint64_t a, std::uint64_t b, std::uint64_t* sig) {
    static_assert(P > 1 && P < 64);
    constexpr std::uint64_t TOP = 1ull << 63;
    int ea = rt_dfield(a), eb = rt_dfield(b);
    rt_u128 x = rt_mul64(a << 11 | TOP, b << 11 | TOP);
    // Without branches on the value's bits, which random values would mispredict: the
    // product normalised to hi:lo (a product below 2 shifted by one), then rounded.
    std::uint64_t below2 = (x.hi >> 63) ^ 1;
    int shift = static_cast<int>(below2);
    std::uint64_t hi = x.hi << shift | (x.lo >> 63 & below2);
    std::uint64_t lo = x.lo << shift;
    int ex = ea + eb - 2 * RT_DBL_BIAS + 1 - shift;
    // To 64 bits. All ones that round up (a product just below 2, such as
    // (1 + 2^-52)(2 - 2^-51)) wrap to zero: the value is the next power of two.
    std::uint64_t m = hi + ((lo >> 63) & (static_cast<std::uint64_t>((lo << 1) != 0) | (hi & 1)));
    std::uint64_t wrapped = static_cast<std::uint64_t>(m < hi);
    m |= wrapped << 63;
    ex += static_cast<int>(wrapped);
    // Then to P bits; a carry out of them makes the next power of two.
    constexpr int DROP = 64 - P;
    std::uint64_t s = m >> DROP, rest = m & ((1ull << DROP) - 1), half = 1ull << (DROP - 1);
    s += static_cast<std::uint64_t>(rest > half) | (static_cast<std::uint64_t>(rest == half) & s);
    std::uint64_t carry = s >> P;
    *sig = s >> carry;
    return ex + static_cast<int>(carry);
}

// The stopping form of the quiet operation Q: Q's result, or the floating-point stop of
// the kind Q raised. rt_xstop<rt_xdivq>(a, b) is a / b, stop included.
template <auto Q, typename... A>
inline auto rt_xstop(A... a) {
    int kind = 0;
    auto r = Q(a..., &kind);
    if (kind != 0) rt_fpstop(kind);
    return r;
}

inline rt_xreal rt_xmul(rt_xreal a, rt_xreal b) {
    return rt_xstop<rt_xmulq>(a, b);
}
inline rt_xreal rt_xdiv(rt_xreal a, rt_xreal b) {
    return rt_xstop<rt_xdivq>(a, b);
}
inline rt_xreal rt_xadd(rt_xreal a, rt_xreal b) {
    return rt_xstop<rt_xaddq>(a, b);
}
inline rt_xreal rt_xsub(rt_xreal a, rt_xreal b) {
    return rt_xstop<rt_xsubq>(a, b);
}
inline double rt_xtodouble(rt_xreal x) {
    return rt_xstop<rt_xtodoubleq>(x);
}
inline double rt_xmuld(double a, double b) {
    return rt_xstop<rt_xmuldq>(a, b);
}
inline float rt_xmulf(double a, double b) {
    return rt_xstop<rt_xmulfq>(a, b);
}
