// Scan of one value from a text.
#pragma once

#include <cstdint>

// Scans text with fmt, which holds one conversion "%[hlL]conv", and stores the value
// through out:
//   %c                 char: the first character of the text, blank or not
//   %d %i %hd %hi      std::int16_t        %u %hu   std::uint16_t
//   %ld %li            std::int32_t        %lu      std::uint32_t
//   %e %f %g (and capitals)   float        %le %lf %lg, %Le ...   double
// Numbers skip leading white space; an integer is an optional sign and digits, a real
// as rt_strtoreal reads it. An integer accumulates as this system's 32-bit strtol
// (saturating at the long range) or strtoul (saturating at 2^32 - 1, a minus sign
// negating modulo 2^32) would, and the store keeps the low bits the kind holds. A float
// is stored from the nearest double; a finite double beyond the float range overflows
// there: the floating-point stop.
// Returns 1 when a value was stored; 0 when the text cannot begin a value; -1 (end of
// input) when the text ends before a value and before any character that does not fit.
int rt_sscanf(const char* text, const char* fmt, void* out);

// Reads a real at text: white space, an optional sign, digits, an optional point with
// digits, and only after at least one digit an optional exponent (e or E, an optional
// sign, digits); at least one digit. No hexadecimal, infinity or not-a-number forms.
// Stores the nearest double (beyond the double range +-infinity, silently; below it a
// denormal or zero) and the end of the number. Returns 1, 0 or -1 as rt_sscanf.
int rt_strtoreal(const char* text, double* value, const char** end);

// The nearest double of m * 10^e10, negated when neg; beyond the double range
// +-infinity, silently.
double rt_decimal(std::uint64_t m, int e10, bool neg);
