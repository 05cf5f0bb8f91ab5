#include <cstdint>

#include "prompt/prompt.h"
#include "runtime/console.h"

// The classification is the header's, so that a typed call checks a literal format code
// when it is compiled exactly as cf classifies it. A null format code names no kind.
std::int8_t cf(const char* fmt) {
    int code = prompt_detail::classify(fmt);
    if (code < 0) rt_puts("cf ERROR");
    return static_cast<std::int8_t>(code);
}
