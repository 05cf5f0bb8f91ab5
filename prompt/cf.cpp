#include <cstring>

#include "prompt/prompt.h"
#include "runtime/console.h"

std::int8_t cf(const char* fmt) {
    auto has = [fmt](const char* set) { return std::strpbrk(fmt, set) != nullptr; };
    if (has("c")) return CF_CHAR;
    if (has("s")) return CF_STRING;
    int code = -1;
    // Each letter class sets the code, so the later test wins.
    if (has("di")) code = CF_INT;
    if (has("u")) code = CF_UINT;
    if (has("eEfFgG")) code = CF_FLOAT;
    if (has("h")) code -= 2;
    if (has("lL")) code += code == CF_FLOAT ? 1 : 2;
    if (code < 0) rt_puts("cf ERROR");
    return static_cast<std::int8_t>(code);
}
