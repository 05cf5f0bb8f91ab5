// Internal to the value display: engineering notation, its stage.
#pragma once

#include <cstddef>

#include "prompt/vprval.h"
#include "runtime/num/realtext.h"

// Engineering notation of the finite real x into text of VPR_WORK bytes: the mantissa
// with the fewest decimals, grouped, " E", the exponent, a multiple of three, and the
// rest of x's format code (x.f.rest). Returns its length.
std::size_t eng_render(const vpr_val& x, char* text);
