// Internal to the value display: digit grouping, its stage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/num/realtext.h"

// The one comma writer: copies the n characters at from to out with a comma in front of
// each place at - 3, at - 6, ... above 0 whose character in front is a digit, where at is
// where the grouping counts from (a number's point, else one past its last digit); returns
// the end, no terminator. out may be from, or lie in front of it by the commas written.
char* group_copy(char* out, const char* from, std::size_t n, std::size_t at);

// Commas between groups of three digits of the number num of len characters, in place:
// counted from its point, or else from its last digit. num is the number alone, as one
// conversion renders it (a field's blanks or zeros included, an engineering mantissa
// without its exponent), never the text around it. size (at most VPR_WORK) is the
// buffer's: a number that would outgrow it is cut. Returns the length of the number.
std::size_t group_insert(char* num, std::size_t len, std::size_t size);

// Writes the finite number num as laid out in fixed notation (num.whole characters in
// front of its point), sign included, with the commas grouping puts into its whole part;
// returns the end, no terminator. group_commas gives their count,
// so that the length is known before a byte is written: rt_numlen(num) plus it. A
// number that is not finite is written as it is.
char* group_write(char* out, const rt_num& num);
inline std::size_t group_commas(const rt_num& num) {
    return num.finite && num.whole > 0 ? static_cast<std::size_t>((num.whole - 1) / 3) : 0;
}

// The bytes that group_fixed and group_kept may write from out: the number and scratch
// behind it, which the caller's text (VPR_WORK bytes) holds.
constexpr std::size_t GROUP_KEPT_ROOM = 40;

// A finite real in fixed notation with dec decimals (0 to NDEC_MAX) from its 16-digit form
// f, negative when neg, where the digits kept, f.e + 1 + dec, are 0 to 15: the kept digits
// rounded half away from zero on the form's next digit, with the carry of 9s, the whole
// part with its commas (0 when every digit lies behind the point), the point and the
// decimals. Returns the end, no terminator: 1 + 15 + 4 + 1 + NDEC_MAX characters at most;
// the bytes behind it, up to GROUP_KEPT_ROOM from out, may be overwritten.
char* group_fixed(char* out, const rt_digits& f, bool neg, int dec);

// The same from the kept digits already rounded: head is the first k digits of the form
// (0 to 15) rounded half away from zero on the next, 10^k where the carry lengthens it, as
// ndec's accepted trial holds them (ndec_kept). The same room.
char* group_kept(char* out, std::uint64_t head, int k, bool neg, int dec);

// A whole number w below 10^16 with its commas, negative when neg; returns the end, no
// terminator: 1 + 16 + 5 characters at most. Under f the text of a whole number of at
// most 16 digits at 0 decimals: its 16-digit form holds it exactly, so rounding at the
// units leaves it as it is.
char* group_integer(char* out, std::uint64_t w, bool neg);

// The digits of a whole number below 10^16 (zero has one).
int group_length(std::uint64_t w);
