// Digit grouping: commas every three digits of the integer part, in place.
#include <cstring>

#include "prompt/stages.h"
#include "runtime/chars.h"

namespace {

// Where the first comma may go: three characters before the last point, or before the
// blank behind an engineering mantissa, else two before the last digit. Negative
// means no comma.
std::ptrdiff_t first_comma(const char* text, std::size_t len, bool eng) {
    if (const char* dot = std::strrchr(text, '.')) return dot - text - 3;
    if (eng)
        if (const char* blank = std::strchr(text, ' ')) return blank - text - 3;
    for (std::size_t i = len; i-- > 0;)
        if (rt_isdigit(text[i])) return static_cast<std::ptrdiff_t>(i) - 2;
    return -1;
}

}  // namespace

std::size_t vpr_group(char* text, std::size_t size, bool eng) {
    std::size_t len = std::strlen(text);
    for (std::ptrdiff_t at = first_comma(text, len, eng); at > 0; at -= 3) {
        if (!rt_isdigit(text[at - 1])) continue;
        // The characters from the insertion point on move one place; when the text is
        // full the last one falls off.
        std::size_t pos = static_cast<std::size_t>(at);
        std::size_t grown = len + 1 < size ? len + 1 : size - 1;
        std::memmove(text + pos + 1, text + pos, grown - pos - 1);
        text[pos] = ',';
        text[grown] = 0;
        len = grown;
    }
    return len;
}
