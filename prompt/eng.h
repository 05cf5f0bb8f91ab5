// Internal to the value display: engineering notation, its stage.
#pragma once

#include <cstddef>

#include "prompt/ndec.h"
#include "prompt/vprval.h"
#include "runtime/num/realtext.h"

// The mantissa of engineering notation of a finite v (a float widened when single), with
// its sign, as v's type: v times the power of ten of the floor of its common logarithm,
// formed in the extended format, then normalised by tens, each rounded to v's type, to
// the exponent in *exponent, a multiple of three; its 16-digit form in *form.
double eng_split(double v, bool single, int* exponent, rt_digits* form);

// The fewest decimals under f of the mantissa m that eng_split gives, with its form and
// sign (neg); ndec's count, and the digits it keeps into *kept as ndec_form hands them.
int eng_decimals(double m, const rt_digits& form, bool neg, bool single, ndec_kept* kept);

// The mantissa of form f (1 <= f < 10^4 but for a carry, or zero), negative when neg,
// in fixed notation with dec decimals, grouped, rounded half away from zero on the next
// digit, from the digits ndec kept where they are the count's: into out, which has room
// for VPR_WORK bytes; returns the end, no terminator. The same bytes as group_fixed.
char* eng_layout(char* out, const rt_digits& f, bool neg, int dec, const ndec_kept& kept);

// Engineering notation of the finite real x into text of VPR_WORK bytes: the mantissa
// with the fewest decimals, grouped, " E", the exponent, a multiple of three, and the
// rest of x's format code (x.f.rest). Returns its length.
std::size_t eng_render(const vpr_val& x, char* text);
