// The character classes of the scans and the display, in the C locale.
#pragma once

inline bool rt_isdigit(char c) {
    return c >= '0' && c <= '9';
}

inline bool rt_isspace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
