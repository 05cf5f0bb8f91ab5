// Digit grouping: commas every three digits of the integer part, in place.
#include <cstddef>

#include "prompt/vpr_internal.h"
#include "runtime/chars.h"

namespace {

// Where the first comma may go: three characters before the last point, or before the
// blank behind an engineering mantissa, else two before the last digit. Negative
// means no comma.
std::ptrdiff_t first_comma(const char* text, std::size_t len, bool eng) {
    std::ptrdiff_t digit = -1;
    for (std::size_t i = len; i-- > 0;) {
        if (text[i] == '.') return static_cast<std::ptrdiff_t>(i) - 3;
        if (digit < 0 && rt_isdigit(text[i])) digit = static_cast<std::ptrdiff_t>(i);
    }
    if (eng)
        for (std::size_t i = 0; i < len; ++i)
            if (text[i] == ' ') return static_cast<std::ptrdiff_t>(i) - 3;
    return digit < 0 ? -1 : digit - 2;
}

}  // namespace

std::size_t vpr_group(char* text, std::size_t len, std::size_t size, bool eng) {
    // The insertion points, right to left: a comma goes in where the character in
    // front is a digit, and the walk moves three places toward the start whether or not
    // one went in. The characters in front of a point never move, so the commas all go
    // in at once, from the end.
    std::size_t at[VPR_WORK / 3 + 1];
    int commas = 0;
    for (std::ptrdiff_t p = first_comma(text, len, eng); p > 0; p -= 3)
        if (rt_isdigit(text[p - 1])) at[commas++] = static_cast<std::size_t>(p);
    if (commas == 0) return len;
    std::size_t full = len + static_cast<std::size_t>(commas);
    if (full < size) {
        // All of it fits: each run between commas moves up by the commas still to its
        // left, with no test of the buffer's end.
        std::size_t from = len;
        for (int i = 0; i < commas; ++i) {
            std::size_t shift = static_cast<std::size_t>(commas - i);
            for (std::size_t j = from; j-- > at[i];)
                text[j + shift] = text[j];
            text[at[i] + shift - 1] = ',';
            from = at[i];
        }
        text[full] = 0;
        return full;
    }
    // What passes the end of the buffer falls off.
    std::size_t kept = full < size ? full : size - 1;
    std::size_t from = len;
    std::size_t to = full;
    for (int i = 0; i < commas; ++i) {
        while (from > at[i]) {
            --from;
            if (--to < kept) text[to] = text[from];
        }
        if (--to < kept) text[to] = ',';
    }
    text[kept] = 0;
    return kept;
}
