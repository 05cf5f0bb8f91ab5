// Internal to the library: the reading of a format code, made once a call, with all that
// cf, the typed check, vin, vpr, vpru and ndec need of it.
#pragma once

#include <array>
#include <cstdint>

#include "prompt/prompt.h"

struct fmt_code {
    const char* text;  // the format code itself
    std::int8_t code;  // the conversion code the letters name; negative for none
    bool percent;      // a '%': the code is a format of its own
    bool newline;      // a line end
    const char* conv;  // the conversion letter, the first of "eEfFgG"; nullptr when none
    // The text behind the conversion letter: behind conv, or for a code with a '%'
    // behind the first of "eEfFgG" that follows its first '%'; "" when there is none.
    const char* rest;
};

// Each character's class, with the marks of '%' and the line end above the classes:
// the header's classification, made into tables when compiled.
enum : unsigned { FMT_PERCENT = prompt_detail::K_SETS, FMT_NEWLINE = 2 * prompt_detail::K_SETS };

inline constexpr auto FMT_MARK = [] {
    std::array<std::uint16_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[static_cast<std::size_t>(c)] =
            static_cast<std::uint16_t>(prompt_detail::letter_class(static_cast<char>(c)));
    t['%'] = FMT_PERCENT;
    t['\n'] = FMT_NEWLINE;
    return t;
}();

// The code of each set of classes.
inline constexpr auto FMT_CODE = [] {
    std::array<std::int8_t, prompt_detail::K_SETS> t{};
    for (unsigned k = 0; k < prompt_detail::K_SETS; ++k)
        t[k] = static_cast<std::int8_t>(prompt_detail::class_code(k));
    return t;
}();

// Reads fmt in one pass; a null fmt names no kind. Writes nothing. Inline: every call
// reads its code once, first, and a short code is read in a few steps.
inline fmt_code fmt_read(const char* fmt) {
    unsigned seen = 0;
    const char* conv = nullptr;
    const char* pct = nullptr;
    const char* after = nullptr;  // the first real letter behind the first '%'
    for (const char* p = fmt; p && *p; ++p) {
        unsigned m = FMT_MARK[static_cast<unsigned char>(*p)];
        seen |= m;
        if (!(m & prompt_detail::K_REAL) && !(m & FMT_PERCENT))
            continue;  // most letters: their class alone
        if (m & FMT_PERCENT) {
            if (!pct) pct = p;
        } else {
            if (!conv) conv = p;
            if (pct && !after) after = p;
        }
    }
    const char* letter = pct ? after : conv;
    return fmt_code{fmt,
                    FMT_CODE[seen & (prompt_detail::K_SETS - 1)],
                    pct != nullptr,
                    (seen & FMT_NEWLINE) != 0,
                    conv,
                    letter ? letter + 1 : ""};
}

// cf's message: "cf ERROR" as a line when the code names no kind.
void fmt_report(const fmt_code& f);
