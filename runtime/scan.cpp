// Scan of one value: the conversion is read from the format, the number from the text.
#include "runtime/scan.h"

#include <cstring>

#include "runtime/chars.h"
#include "runtime/fpenv.h"

namespace {

constexpr std::uint64_t LONG_MAG = 1ull << 31;      // magnitude of this system's LONG_MIN
constexpr std::uint64_t ULONG_TOP = 0xFFFFFFFFull;  // this system's ULONG_MAX

// Reads an integer as strtol (is_signed) or strtoul of a 32-bit long would; the result
// holds the 32 bits of the long.
int scanint(const char* p, bool is_signed, std::uint32_t* out) {
    while (rt_isspace(*p))
        ++p;
    bool neg = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    if (!rt_isdigit(*p)) return *p ? 0 : -1;
    std::uint64_t mag = 0;
    for (; rt_isdigit(*p); ++p)
        if (mag <= ULONG_TOP) mag = mag * 10 + static_cast<unsigned>(*p - '0');
    std::uint32_t v;
    if (is_signed) {
        std::uint64_t top = neg ? LONG_MAG : LONG_MAG - 1;
        if (mag > top) mag = top;
        v = static_cast<std::uint32_t>(neg ? 0 - mag : mag);
    } else {
        v = mag > ULONG_TOP ? static_cast<std::uint32_t>(ULONG_TOP)
                            : static_cast<std::uint32_t>(neg ? 0 - mag : mag);
    }
    *out = v;
    return 1;
}

}  // namespace

int rt_sscanf(const char* text, const char* fmt, void* out) {
    const char* p = fmt;
    if (*p == '%') ++p;
    char length = 0;
    while (*p == 'h' || *p == 'l' || *p == 'L')
        length = *p++;
    bool wide = length == 'l' || length == 'L';
    char conv = *p;
    if (conv == 0 || p[1] != 0) return 0;

    if (conv == 'c') {
        if (*text == 0) return -1;
        std::memcpy(out, text, 1);
        return 1;
    }
    if (conv == 'd' || conv == 'i' || conv == 'u') {
        std::uint32_t v;
        int r = scanint(text, conv != 'u', &v);
        if (r != 1) return r;
        if (wide) {
            std::memcpy(out, &v, sizeof v);
        } else {
            std::uint16_t low = static_cast<std::uint16_t>(v);
            std::memcpy(out, &low, sizeof low);
        }
        return 1;
    }
    if (!std::strchr("eEfFgG", conv)) return 0;
    double d;
    const char* end;
    int r = rt_strtoreal(text, &d, &end);
    if (r != 1) return r;
    if (wide) {
        std::memcpy(out, &d, sizeof d);
    } else {
        float f = rt_tofloat(d);
        std::memcpy(out, &f, sizeof f);
    }
    return 1;
}
