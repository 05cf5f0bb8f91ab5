// Internal to the prompted input: a number read from an answer as the display writes it,
// beside what the plain scan reads. Only vinr reads answers this way; vin keeps the scan.
#pragma once

#include <cstdint>

// Reads a real at s: white space, then
// - a decimal as the scan reads it (an optional sign, digits, an optional point with
//   digits, an optional exponent), its whole part plain or grouped as the display groups
//   it (1 to 3 digits, then groups of a comma and three digits: 12,000 and 1,234,567.5);
// - in engineering form, at most one blank between the mantissa and its e or E (12.5 E-3);
// - or a fraction: an optional sign, an optional whole number followed by one blank or one
//   '-', then numerator '/' denominator, each a run of digits below 2^64 (3/8, 1-1/2,
//   -1 1/2, 1 5/4), neither numerator nor denominator zero. Its value is the exact
//   quotient rounded to the nearest double.
// Stores the value (beyond the double range an infinity) and the end of the number;
// false when no number begins there or one breaks these shapes (1,2345, 1/0, 3/).
bool ans_real(const char* s, double* value, const char** end);

// Reads a whole number at s: white space, an optional sign, digits plain or grouped as
// for a real, and an optional exponent as for a real (12 E3 is 12000). Stores the sign
// and the magnitude (saturated at ANS_HUGE, beyond every kind's range) and the end;
// false when no number begins there, a comma breaks the grouping, or the value is not
// whole (12 E-1).
constexpr std::uint64_t ANS_HUGE = 1ull << 40;
bool ans_whole(const char* s, bool* neg, std::uint64_t* mag, const char** end);
