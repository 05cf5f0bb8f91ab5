// The runtime's own sine: the double nearest to sin(x), for every finite x with
// |x| < 2^31, in integer arithmetic only, so that every target gives the same bits
// whatever its C library, its fused multiply-add or its floating-point modes. It raises
// no floating-point flag. rt_sin (rtmath.h) adds the report for larger and infinite
// arguments.
#pragma once

// sin(x) rounded to nearest, for finite x with |x| < 2^31.
double rt_sine(double x);

// Its two stages, for the tests. The fast one works to 64 bits and gives the result only
// when its error bound decides the rounding (false otherwise); the accurate one works to
// 192 bits and always gives it.
bool rt_sinefast(double x, double* result);
double rt_sineaccurate(double x);
