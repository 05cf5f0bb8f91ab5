// Internal to the library: the value display's entry, for vpr, vpru, vin's default and the
// typed calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "prompt/fmtcode.h"
#include "prompt/ndec.h"
#include "prompt/vprval.h"

// The text vpr shows for x under its format code (x->f), into text of VPR_WORK bytes: the
// first rendering, engineering notation where it holds an exponent letter or is too long,
// digit grouping, all of it within VPR_TEXT - 1 characters. Returns its length.
std::size_t vpr_render(vpr_val* x, char* text);

// The first rendering of x, the same for every format code: the text as its conversion
// renders it, grouped, into text of VPR_WORK bytes, its length in *len; false leaves a
// finite real to engineering notation, by the one decision of vpr_to_eng (or by its
// binary exponent, which answers the same).
bool vpr_first(vpr_val* x, char* text, std::size_t* len);

// vpr of a format code read as f and classified as code (f's, or CF_BAD for a variable
// the typed check refused): the display's one entry, for the untyped calls and the typed
// ones. With one thread the line is laid out straight into the console's buffer; with
// several it is made apart and the console is held only while it goes out. A null unit is
// vpr's line; any other is vpru's: the text without its line ends, a blank and the unit
// (cut to VPR_UNIT characters) when it is not empty, then a line end when the format code
// holds one. A negative code, a null value or a null format code prints "vpr ERROR" as a
// line, after "cf ERROR" when the format code names no kind, and reads nothing.
void vpr_show(const char* label, const void* value, const char* fmt, const fmt_code& f,
              std::int8_t code, const char* unit);
