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

// Writes the real format "%.<dec>", l for a double, and the letter (7 bytes at most with
// its terminator, dec from 0 to 10); returns its length.
inline std::size_t realformat(char* out, int dec, bool dbl, char letter) {
    std::size_t n = 0;
    out[n++] = '%';
    out[n++] = '.';
    if (dec >= 10) out[n++] = static_cast<char>('0' + dec / 10);
    out[n++] = static_cast<char>('0' + dec % 10);
    if (dbl) out[n++] = 'l';
    out[n++] = letter;
    out[n] = 0;
    return n;
}

// Appends s to the text in buf of size bytes, cut to what fits.
inline void append(char* buf, std::size_t size, const char* s) {
    std::size_t n = std::strlen(buf);
    std::size_t t = std::strlen(s);
    if (n + t + 1 > size) t = size - n - 1;
    std::memcpy(buf + n, s, t);
    buf[n + t] = 0;
}

// vpr of a format code already classified as code: the display's one entry, for the
// untyped call and the typed ones. A negative code prints "vpr ERROR" as a line.
void vpr_show(const char* label, const void* value, const char* fmt, std::int8_t code);

// Engineering notation of the finite real at value (a float for CF_FLOAT, else a
// double) into text; form is the format buffer, used as scratch.
void vpr_eng(std::int8_t code, const void* value, const char* fmt, char* text,
             std::size_t text_size, char* form, std::size_t form_size);

// Commas between groups of three digits of the number in text, in place; eng says the
// engineering stage wrote the text. A text that would outgrow size is cut.
void vpr_group(char* text, std::size_t size, bool eng);
