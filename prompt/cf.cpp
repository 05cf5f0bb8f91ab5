#include <array>
#include <cstdint>

#include "prompt/prompt.h"
#include "runtime/chars.h"
#include "runtime/console.h"

namespace {

// The header spells the real conversion letters for itself, as it stands alone: they are
// the runtime's, the letters that alone make a float code.
constexpr bool same_real_letters() {
    for (int c = 1; c < 256; ++c) {
        const char one[2] = {static_cast<char>(c), 0};
        if ((prompt_detail::classify(one) == CF_FLOAT) != rt_isrealconv(one[0])) return false;
    }
    return true;
}
static_assert(same_real_letters());

// The letter classes of the classification, one bit each: a format code names the code
// of the set of classes its letters fall in, whatever their order or number.
enum : std::uint8_t {
    K_CHAR = 1,
    K_TEXT = 2,
    K_INT = 4,
    K_UINT = 8,
    K_REAL = 16,
    K_SHORT = 32,
    K_LONG = 64,
    K_SETS = 128
};

constexpr std::uint8_t class_of(char c) {
    switch (c) {
        case 'c':
            return K_CHAR;
        case 's':
            return K_TEXT;
        case 'd':
        case 'i':
            return K_INT;
        case 'u':
            return K_UINT;
        case 'h':
            return K_SHORT;
        case 'l':
        case 'L':
            return K_LONG;
        default:
            return rt_isrealconv(c) ? K_REAL : 0;
    }
}

constexpr auto CLASS = [] {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[static_cast<std::size_t>(c)] = class_of(static_cast<char>(c));
    return t;
}();

// The code of a set of classes: the later test of a class wins, as in the header.
constexpr int code_of(unsigned k) {
    if (k & K_CHAR) return CF_CHAR;
    if (k & K_TEXT) return CF_STRING;
    int code = -1;
    if (k & K_INT) code = CF_INT;
    if (k & K_UINT) code = CF_UINT;
    if (k & K_REAL) code = CF_FLOAT;
    if (k & K_SHORT) code -= 2;
    if (k & K_LONG) code += code == CF_FLOAT ? 1 : 2;
    return code;
}

// The code of each set of classes. With the table of classes it gives the header's
// classification for every set and every character added to it: the cf test sweeps them
// all, a sweep too long for a constant evaluation under clang.
constexpr auto CODE = [] {
    std::array<std::int8_t, K_SETS> t{};
    for (unsigned k = 0; k < K_SETS; ++k)
        t[k] = static_cast<std::int8_t>(code_of(k));
    return t;
}();

}  // namespace

// The classification is the header's, so that a typed call checks a literal format code
// when it is compiled exactly as cf classifies it; here it is read from tables: of the
// letters' classes, one lookup a character, and of the code of each set of classes. A null format
// code names no kind.
std::int8_t cf(const char* fmt) {
    unsigned k = 0;
    for (const char* p = fmt; p && *p; ++p)
        k |= CLASS[static_cast<unsigned char>(*p)];
    std::int8_t code = CODE[k];
    if (code < 0) rt_puts("cf ERROR");
    return code;
}
