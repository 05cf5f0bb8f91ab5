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
// there: the floating-point stop. A real is computed in floating point (rt_strtoreal):
// the caller holds rt_fpcall.
// Returns 1 when a value was stored; 0 when the text cannot begin a value; -1 (end of
// input) when the text ends before a value and before any character that does not fit.
// When a value was stored and end is not null, *end is set just past the value's last
// character (for %c the one character), so that a caller can tell how much of the text
// the number took: "1.5e+x" ends after 1.5, "1.5e+5 m" after the 5.
int rt_sscanf(const char* text, const char* fmt, void* out, const char** end = nullptr);

// Reads an integer at text: white space, an optional sign, digits. Stores whether a minus
// sign stood in front, the magnitude (exact up to 2^32 - 1; beyond it some larger
// value), and the end of the digits. Returns 1, 0 or -1 as rt_sscanf.
int rt_strtoint(const char* text, bool* neg, std::uint64_t* mag, const char** end);
