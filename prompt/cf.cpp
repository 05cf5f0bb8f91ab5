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

}  // namespace

// The classification is the header's, so that a typed call checks a literal format code
// when it is compiled exactly as cf classifies it. A null format code names no kind.
std::int8_t cf(const char* fmt) {
    int code = prompt_detail::classify(fmt);
    if (code < 0) rt_puts("cf ERROR");
    return static_cast<std::int8_t>(code);
}
