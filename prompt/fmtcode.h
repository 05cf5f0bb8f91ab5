// Internal to the library: the reading of a format code, made once a call, with all that
// cf, the typed check, vin, vpr, vpru and ndec need of it.
#pragma once

#include <cstdint>

struct fmt_code {
    const char* text;  // the format code itself
    std::int8_t code;  // the conversion code the letters name; negative for none
    bool percent;      // a '%': the code is a format of its own
    bool newline;      // a line end
    const char* conv;  // the conversion letter, the first of "eEfFgG"; nullptr when none
    // The text behind the conversion letter: behind conv, or for a code with a '%'
    // behind the first of "eEfFgG" that follows its first '%'; "" when there is none.
    const char* rest;
};

// Reads fmt in one pass; a null fmt names no kind. Writes nothing.
fmt_code fmt_read(const char* fmt);

// cf's message: "cf ERROR" as a line when the code names no kind.
void fmt_report(const fmt_code& f);
