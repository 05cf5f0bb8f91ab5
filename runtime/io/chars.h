// The character classes of the scans and the display, in the C locale, the real
// conversion letters, the decimal digits of a whole number, and the copy of a text and
// the line end that the runtime's reports are put together with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// Two decimal digits per entry: "00" to "99".
inline constexpr auto RT_PAIRS = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[2 * i] = static_cast<char>('0' + i / 10);
        t[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

constexpr std::size_t RT_UDIGITS = 20;  // the digits of the largest 64-bit number

// Writes v in decimal digits at out, which has room for RT_UDIGITS; returns the end.
inline char* rt_utoa(char* out, std::uint64_t v) {
    // The digits counted first (a comparison each), then written from the last ones back,
    // two at a time.
    std::size_t n = 1;
    for (std::uint64_t p = 10; n < RT_UDIGITS && v >= p; p *= 10)
        ++n;
    char* at = out + n;
    for (; v >= 100; v /= 100) {
        at -= 2;
        std::memcpy(at, &RT_PAIRS[2 * (v % 100)], 2);
    }
    if (v >= 10)
        std::memcpy(at - 2, &RT_PAIRS[2 * v], 2);
    else
        at[-1] = static_cast<char>('0' + v);
    return out + n;
}

// The same with a minus sign in front of a negative v (room for RT_UDIGITS + 1). The sign's
// place is written either way: no branch on the sign, which exponents take at random.
inline char* rt_itoa(char* out, std::int64_t v) {
    *out = '-';
    out += v < 0;
    return rt_utoa(out, v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v));
}
