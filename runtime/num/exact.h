// The exact conversions between doubles and decimals, by big-integer arithmetic in
// bounded buffers: the fallbacks of real to text and text to real for the values that
// their 128-bit products leave undecided. Slow (some microseconds) and never wrong; no
// floating-point operation, so they raise no flag, and they follow no locale.
#pragma once

#include <cstdint>

// The 16 significant digits of the positive finite double x, correctly rounded with ties
// to even: *m with 10^15 <= *m < 10^16, the first digit at the decimal exponent *e.
void rt_exactform(double x, std::uint64_t* m, int* e);

// The nearest double of m * 10^e10 (m > 0), ties to even; beyond the double range
// infinity, below it a denormal or zero.
double rt_exactdecimal(std::uint64_t m, int e10);

// The same for the decimal whose digits begin at text: digits, an optional point and
// digits (at least one digit in all, not all zeros), times 10^exp. Only the digits are
// read; exp is the value of the exponent that follows them.
double rt_exacttext(const char* text, std::int64_t exp);

// The nearest double of the quotient n / d, n = hi * 2^64 + lo (n > 0, d > 0), ties to
// even: the value of a fraction. Never beyond the double range nor below its normals.
double rt_exactratio(std::uint64_t hi, std::uint64_t lo, std::uint64_t d);
