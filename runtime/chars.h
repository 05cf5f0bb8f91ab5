// The character classes of the scans and the display, in the C locale, the real
// conversion letters, and the copy of a text and the line end that the runtime's reports
// are put together with.
#pragma once

#include <cstddef>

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
