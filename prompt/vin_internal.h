// Internal to the prompted input: the pieces vin and vinr share. Each call writes its head,
// reads the format code once, then asks: the rest of the prompt, the read of one answer
// line, and the store of what the answer or the default gives.
#pragma once

#include <cstddef>
#include <cstdint>

#include "prompt/fmtcode.h"
#include "prompt/prompt.h"
#include "runtime/num/cwidths.h"

constexpr std::size_t VIN_KEEP = PROMPT_TEXT - 1;  // the characters of an answer that count

// The answer line as read. It holds more than the VIN_KEEP characters that count, so
// that a scan sees whether a number goes on past them: a number ending at the last
// character that counts is followed by at most a blank, 'e', a sign and a digit that
// decide whether an exponent belongs to it.
constexpr std::size_t VIN_LINE = 64;
static_assert(VIN_LINE >= VIN_KEEP + 5);

// A value of any kind but text, as the input converts a default or reads an answer.
union vin_val {
    char c;
    rt_cushort uh;
    rt_cuint ui;
    rt_culong ul;
    float f;
    double d;
};

// Writes the label (a null label is empty) and " [".
void vin_head(const char* label);

// The rest of the prompt and the read of its answer, for a kind code from 0 to 9: for a
// text the variable's text and "] ? ", for any other kind the default converted to it,
// shown as the format code shows it, and the tail " unit] ? ". The line goes to line
// (VIN_LINE bytes); false when the input ended before it.
bool vin_prompt(const void* var, const char* fmt, const fmt_code& f, std::int8_t code, double def,
                const char* unit, char* line);

// The default converted to the kind (a char or a number kind): a real rounded to the
// kind, an integer kind's low bits of its truncation to 64 bits.
void vin_convert(std::int8_t code, double def, vin_val* out);

// The range of a whole-number kind.
void vin_range(std::int8_t code, std::int64_t* lo, std::int64_t* hi);

// Whether the integer kind holds the whole number of sign neg and magnitude mag.
bool vin_holds(std::int8_t code, bool neg, std::uint64_t mag);

// The low bits of a whole number in two's complement, as many as the kind (a char or an
// integer kind) holds.
void vin_putbits(std::int8_t code, std::uint64_t bits, vin_val* out);

// Stores v into the variable of the kind, with as many bytes as the kind takes.
void vin_store(void* var, std::int8_t code, const vin_val& v);

// Replaces the text variable with the first VIN_KEEP characters of a non-empty answer;
// false, the text kept, for an empty one.
bool vin_text(void* var, const char* line);

// Whether the first VIN_KEEP characters of the answer are blanks only (or none).
bool vin_blank(const char* line);

// The text of the unit as the prompt shows it: its first n characters.
std::size_t vin_unitlen(const char* unit);

// vin and vinr after their head, for a format code read as f and classified as code (f's,
// or CF_BAD for a variable that cannot hold the kind). A negative code writes "VIN ERROR"
// as a line and returns VIN_ERROR: nothing is read and var is not touched.
int vin_ask(void* var, const char* fmt, const fmt_code& f, std::int8_t code, double def,
            const char* unit);
int vinr_ask(const char* label, void* var, const char* fmt, const fmt_code& f, std::int8_t code,
             double def, const char* unit, double lo, double hi);
