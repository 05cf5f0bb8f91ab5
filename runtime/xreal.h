// Extended reals: the values of the 80-bit extended format (a sign, a 15-bit exponent,
// a 64-bit significand with its integer bit written out, denormals below the normal
// range), computed by the runtime itself with plain integer arithmetic, so that the
// same operands give the same bits on every processor. Every operation rounds its exact
// result once to the format, to nearest with ties to even; infinities are affine.
//
// Only the operations the program needs are here: a double widened, the four operations,
// the rounding to a double or a float, and a product of two doubles rounded through the
// format to a double or a float. Each comes in two forms: rt_xmul and the like
// end the program with the floating-point stop (fpenv.h) when they raise one of its
// exceptions; rt_xmulq and the like ("quiet") hand back the masked result and store
// the kind raised in *kind, which they leave as it is when none is (so one variable set
// to 0 gathers a chain of operations). An operation raises at most one kind:
//   invalid     0 * inf, inf - inf (of an addition or subtraction), 0 / 0, inf / inf
//   zerodivide  a finite non-zero value divided by zero (inf / 0 is inf, no exception)
//   overflow    a finite result rounded beyond the range of the type it is rounded to
// Underflow and inexact results pass silently. The masked result of an invalid operation
// is the default NaN (negative, quiet, significand 0xC000000000000000), of a division by
// zero and of an overflow an infinity. A NaN operand is no exception: the result is that
// NaN, of two NaNs the one with the larger significand (the positive one when they are
// equal), as the x87 unit gives them. No operation makes a signalling NaN: the widening
// of one gives it quiet.
#pragma once

#include <cstdint>

#include "runtime/fpenv.h"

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
double rt_xtodoubleq(rt_xreal x, int* kind);
float rt_xtofloatq(rt_xreal x, int* kind);

// The product a * b rounded to the extended format and then to a double or a float, as
// rt_xtodouble(rt_xmul(rt_xof(a), rt_xof(b))) gives it, stop included; quicker where
// both operands and the result are normal.
double rt_xmuldq(double a, double b, int* kind);
float rt_xmulfq(double a, double b, int* kind);

// The same, ending the program with the stop of the kind raised.
inline rt_xreal rt_xmul(rt_xreal a, rt_xreal b) {
    int kind = 0;
    rt_xreal r = rt_xmulq(a, b, &kind);
    if (kind != 0) rt_fpstop(kind);
    return r;
}

inline rt_xreal rt_xdiv(rt_xreal a, rt_xreal b) {
    int kind = 0;
    rt_xreal r = rt_xdivq(a, b, &kind);
    if (kind != 0) rt_fpstop(kind);
    return r;
}

inline rt_xreal rt_xadd(rt_xreal a, rt_xreal b) {
    int kind = 0;
    rt_xreal r = rt_xaddq(a, b, &kind);
    if (kind != 0) rt_fpstop(kind);
    return r;
}

inline rt_xreal rt_xsub(rt_xreal a, rt_xreal b) {
    int kind = 0;
    rt_xreal r = rt_xsubq(a, b, &kind);
    if (kind != 0) rt_fpstop(kind);
    return r;
}

inline double rt_xtodouble(rt_xreal x) {
    int kind = 0;
    double r = rt_xtodoubleq(x, &kind);
    if (kind != 0) rt_fpstop(kind);
    return r;
}

inline float rt_xtofloat(rt_xreal x) {
    int kind = 0;
    float r = rt_xtofloatq(x, &kind);
    if (kind != 0) rt_fpstop(kind);
    return r;
}

inline double rt_xmuld(double a, double b) {
    int kind = 0;
    double r = rt_xmuldq(a, b, &kind);
    if (kind != 0) rt_fpstop(kind);
    return r;
}

inline float rt_xmulf(double a, double b) {
    int kind = 0;
    float r = rt_xmulfq(a, b, &kind);
    if (kind != 0) rt_fpstop(kind);
    return r;
}
