// Internal to the value display: engineering notation, its stage.
#pragma once

#include <cstddef>

#include "prompt/vprval.h"
#include "runtime/realtext.h"

// Engineering notation of the finite real x into text of VPR_WORK bytes: the mantissa
// with the fewest decimals, grouped, " E", the exponent, a multiple of three, and the
// rest of x's format code (x.f.rest). Returns its length.
std::size_t eng_render(const vpr_val& x, char* text);

// The engineering mantissa whose 16-digit form is f (its exponent 0 to 3), negative when
// neg, with dec decimals (0 to NDEC_MAX) into out: its digits rounded half away from zero
// on the form's next digit, the point, and the one comma a whole part of four digits
// takes. Returns the end, no terminator: 17 characters at most.
char* eng_mantissa(char* out, const rt_digits& f, bool neg, int dec);
