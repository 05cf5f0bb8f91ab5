// Internal to the value display: its buffer sizes and the two stages that rewrite its
// text after the first rendering.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr std::size_t VPR_TEXT = 40;  // the text buffer, terminator included
constexpr std::size_t VPR_FORM = 20;  // the format buffer, terminator included

// The conversion letter: the first of "eEfFgG" in s, or nullptr.
inline const char* realletter(const char* s) {
    return std::strpbrk(s, "eEfFgG");
}

// Engineering notation of the finite real at value (a float for CF_FLOAT, else a
// double) into text; form is the format buffer, used as scratch.
void vpr_eng(std::int8_t code, const void* value, const char* fmt, char* text,
             std::size_t text_size, char* form, std::size_t form_size);

// Commas between groups of three digits of the number in text, in place; eng says the
// engineering stage wrote the text. A text that would outgrow size is cut.
void vpr_group(char* text, std::size_t size, bool eng);
