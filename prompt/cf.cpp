// The reading of a format code: its kind by the header's classification, read from
// tables made of it when compiled, and the marks the display and the input look for.
#include <array>
#include <cstdint>

#include "prompt/fmtcode.h"
#include "prompt/prompt.h"
#include "runtime/io/chars.h"
#include "runtime/io/console.h"

using prompt_detail::K_REAL;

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

}  // namespace

void fmt_report(const fmt_code& f) {
    if (f.code < 0) rt_puts("cf ERROR");
}

std::int8_t cf(const char* fmt) {
    fmt_code f = fmt_read(fmt);
    fmt_report(f);
    return f.code;
}
