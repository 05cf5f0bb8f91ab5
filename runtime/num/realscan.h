// Text to real: the grammar of a real number and the nearest double of a decimal.
#pragma once

#include <cstdint>

// Reads a real at text: white space, an optional sign, digits, an optional point with
// digits, and only after at least one digit an optional exponent (e or E, an optional
// sign, digits); at least one digit. No hexadecimal, infinity or not-a-number forms.
// Stores the nearest double (beyond the double range +-infinity, silently; below it a
// denormal or zero) and the end of the number. Returns 1, 0 or -1 as rt_sscanf.
// Computes in floating point, through rt_decimal: the caller holds rt_fpcall.
int rt_strtoreal(const char* text, double* value, const char** end);

// The nearest double of m * 10^e10, negated when neg; beyond the double range
// +-infinity, silently. Computes in floating point (one product or quotient of exact
// factors where both fit, else the wide path's rounding), so the host's rounding would
// change its result and its inexact and underflow flags would reach the host: the
// caller holds rt_fpcall (fpenv.h).
double rt_decimal(std::uint64_t m, int e10, bool neg);
