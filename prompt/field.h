// Internal to the value display: a value's conversion as a field, fitted into the text.
#pragma once

#include <cstddef>

#include "prompt/vprval.h"
#include "runtime/fmt/format.h"

// The rendering of x under the format form, whose conversion d takes it, into text of
// VPR_WORK bytes, its length in *len: the text in front of the conversion, the number (an
// integer at its kind's width and signedness, grouped), the text behind it. A finite real
// whose rendering holds an exponent letter is left to engineering notation (the answer
// false). When it does not fit VPR_TEXT - 1 characters as it stands, the padding of the
// field width gives way first; then a finite real is left to engineering notation; then
// the zeros that the precision puts in front of an integer, or behind an infinity or
// not-a-number, give way; last the text behind the number is cut.
bool field_render(const vpr_val& x, const char* form, const rt_convat& d, char* text,
                  std::size_t* len);
