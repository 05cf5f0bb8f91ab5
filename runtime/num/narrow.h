// The conversions of a double to a narrower type, a float or a 64-bit integer, whose
// exceptions must arrive where they happen: a value out of the type's range stops the
// program (rt_fpstop) whether or not rt_fpinit armed the traps.
#pragma once

#include <cstdint>

// rt_tofloat rounds from the bits, in integers; rt_toint64 and rt_beyond_float compare
// (and rt_toint64 converts) in floating point, which raises x86's denormal-operand flag
// for a denormal x: their callers hold rt_fpcall.
float rt_tofloat(double x);  // a finite value beyond the float range overflows; NaN stays NaN
std::int64_t rt_toint64(double x);  // truncates; NaN or a whole part outside int64: invalid

// A finite x that rounds to a float infinity: beyond the float range.
bool rt_beyond_float(double x);
