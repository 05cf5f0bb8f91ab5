#include <cstdint>

#include "prompt/prompt.h"
#include "runtime/chars.h"
#include "runtime/console.h"

namespace {

// The letter classes the classification tests, one bit each.
enum : unsigned {
    HAS_C = 1,
    HAS_S = 2,
    HAS_DI = 4,
    HAS_U = 8,
    HAS_REAL = 16,
    HAS_H = 32,
    HAS_L = 64
};

unsigned letters(const char* fmt) {
    unsigned has = 0;
    for (const char* p = fmt; p && *p; ++p) {
        switch (*p) {
            case 'c':
                has |= HAS_C;
                break;
            case 's':
                has |= HAS_S;
                break;
            case 'd':
            case 'i':
                has |= HAS_DI;
                break;
            case 'u':
                has |= HAS_U;
                break;
            case 'h':
                has |= HAS_H;
                break;
            case 'l':
            case 'L':
                has |= HAS_L;
                break;
            default:
                if (rt_isrealconv(*p)) has |= HAS_REAL;
                break;
        }
    }
    return has;
}

}  // namespace

// A null format code names no kind.
std::int8_t cf(const char* fmt) {
    unsigned has = letters(fmt);
    if (has & HAS_C) return CF_CHAR;
    if (has & HAS_S) return CF_STRING;
    int code = -1;
    // Each letter class sets the code, so the later test wins.
    if (has & HAS_DI) code = CF_INT;
    if (has & HAS_U) code = CF_UINT;
    if (has & HAS_REAL) code = CF_FLOAT;
    if (has & HAS_H) code -= 2;
    if (has & HAS_L) code += code == CF_FLOAT ? 1 : 2;
    if (code < 0) rt_puts("cf ERROR");
    return static_cast<std::int8_t>(code);
}
