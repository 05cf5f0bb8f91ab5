// The character classes of the scans and the display, in the C locale, the real
// conversion letters, the decimal digits of a whole number, and the copy of a text and
// the line end that the runtime's reports are put together with.
#pragma once

#include <cstddef>
#include <cstdint>

inline bool rt_isdigit(char c) {
    return c >= '0' && c <= '9';
}

inline bool rt_isspace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A conversion letter of a real: e, E, f, F, g or G.
constexpr bool rt_isrealconv(char c) {
    switch (c) {
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
            return true;
        default:
            return false;
    }
}

// The line end of the runtime's reports on standard error, which is unbuffered and written
// byte for byte: CR LF.
constexpr char RT_CRLF[] = "\r\n";

// Copies the text s into buf at n, as far as size allows; returns the new length. No
// library call, so it is safe in a signal handler.
inline std::size_t rt_copytext(char* buf, std::size_t size, std::size_t n, const char* s) {
    while (*s && n < size)
        buf[n++] = *s++;
    return n;
}

constexpr std::size_t RT_UDIGITS = 20;  // the digits of the largest 64-bit number

// Writes v in decimal digits at out, which has room for RT_UDIGITS; returns the end.
inline char* rt_utoa(char* out, std::uint64_t v) {
    // The digits counted first (a comparison each), then written from the last one back.
    std::size_t n = 1;
    for (std::uint64_t p = 10; n < RT_UDIGITS && v >= p; p *= 10)
        ++n;
    char* end = out + n;
    do {
        *--end = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    return out + n;
}

// The same with a minus sign in front of a negative v (room for RT_UDIGITS + 1).
inline char* rt_itoa(char* out, std::int64_t v) {
    if (v < 0) *out++ = '-';
    return rt_utoa(out, v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v));
}
