// The reading of a format code: its kind by the header's classification, read from
// tables made of it when compiled, and the marks the display and the input look for.
#include <array>
#include <cstdint>

#include "prompt/fmtcode.h"
#include "prompt/prompt.h"
#include "runtime/io/chars.h"
#include "runtime/io/console.h"

using prompt_detail::K_REAL;
using prompt_detail::K_SETS;

namespace {

// The header spells the real conversion letters for itself, as it stands alone: they are
// the runtime's.
constexpr bool same_real_letters() {
    for (int c = 1; c < 256; ++c)
        if ((prompt_detail::letter_class(static_cast<char>(c)) == K_REAL) !=
            rt_isrealconv(static_cast<char>(c)))
            return false;
    return true;
}
static_assert(same_real_letters());

// Each character's class, with the marks of '%' and the line end above the classes.
enum : unsigned { M_PERCENT = K_SETS, M_NEWLINE = 2 * K_SETS };

constexpr auto MARK = [] {
    std::array<std::uint16_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[static_cast<std::size_t>(c)] =
            static_cast<std::uint16_t>(prompt_detail::letter_class(static_cast<char>(c)));
    t['%'] = M_PERCENT;
    t['\n'] = M_NEWLINE;
    return t;
}();

// The code of each set of classes.
constexpr auto CODE = [] {
    std::array<std::int8_t, K_SETS> t{};
    for (unsigned k = 0; k < K_SETS; ++k)
        t[k] = static_cast<std::int8_t>(prompt_detail::class_code(k));
    return t;
}();

}  // namespace

fmt_code fmt_read(const char* fmt) {
    unsigned seen = 0;
    const char* conv = nullptr;
    const char* pct = nullptr;
    const char* after = nullptr;  // the first real letter behind the first '%'
    for (const char* p = fmt; p && *p; ++p) {
        unsigned m = MARK[static_cast<unsigned char>(*p)];
        seen |= m;
        if (!(m & K_REAL) && !(m & M_PERCENT)) continue;  // most letters: their class alone
        if (m & M_PERCENT) {
            if (!pct) pct = p;
        } else {
            if (!conv) conv = p;
            if (pct && !after) after = p;
        }
    }
    const char* letter = pct ? after : conv;
    return fmt_code{fmt,  CODE[seen & (K_SETS - 1)], pct != nullptr, (seen & M_NEWLINE) != 0,
                    conv, letter ? letter + 1 : ""};
}

void fmt_report(const fmt_code& f) {
    if (f.code < 0) rt_puts("cf ERROR");
}

std::int8_t cf(const char* fmt) {
    fmt_code f = fmt_read(fmt);
    fmt_report(f);
    return f.code;
}
