// Scan of one value: the conversion is read from the format, the number from the text.
#include "runtime/num/scan.h"

#include <cstring>
#include <limits>

#include "runtime/fp/fpenv.h"
#include "runtime/io/chars.h"
#include "runtime/num/cwidths.h"
#include "runtime/num/narrow.h"
#include "runtime/num/realscan.h"

namespace {

// The magnitude of this system's LONG_MIN, and its ULONG_MAX.
constexpr std::uint64_t LONG_MAG = std::uint64_t{std::numeric_limits<rt_clong>::max()} + 1;
constexpr std::uint64_t ULONG_TOP = std::numeric_limits<rt_culong>::max();

template <typename T>
void store(void* out, rt_culong v) {
    // T is unsigned here, so the cut keeps v's low bits, which a signed target reads as they
    // stand.
    T t = static_cast<T>(v);
    std::memcpy(out, &t, sizeof t);
}

// Reads an integer as this system's strtol (is_signed) or strtoul would; the result
// holds the bits of the long, *end the position after its last digit.
int scanint(const char* p, bool is_signed, rt_culong* out, const char** end) {
    bool neg;
    std::uint64_t mag;
    int r = rt_strtoint(p, &neg, &mag, end);
    if (r != 1) return r;
    rt_culong v;
    if (is_signed) {
        // The limit depends on the sign: 3000000000 becomes 2147483647, while -3000000000 becomes
        // the magnitude 2147483648, whose negation is the least long.
        std::uint64_t top = neg ? LONG_MAG : LONG_MAG - 1;
        if (mag > top) mag = top;
        v = static_cast<rt_culong>(neg ? 0 - mag : mag);
    } else {
        // Saturation comes before the sign: -1 wraps to 4294967295, and -4294967296 saturates to
        // the same value without being negated.
        v = mag > ULONG_TOP ? static_cast<rt_culong>(ULONG_TOP)
                            : static_cast<rt_culong>(neg ? 0 - mag : mag);
    }
    *out = v;
    return 1;
}

}  // namespace

int rt_strtoint(const char* p, bool* neg, std::uint64_t* mag, const char** end) {
    while (rt_isspace(*p))
        ++p;
    *neg = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    // The end of the text gives -1 even after a lone sign, while "+x" gives 0; *mag and *end stay
    // unwritten in both cases.
    if (!rt_isdigit(*p)) return *p ? 0 : -1;
    std::uint64_t m = 0;
    // Once m passes ULONG_TOP it stops growing, so it cannot wrap, but the remaining digits are
    // still consumed for *end.
    for (; rt_isdigit(*p); ++p)
        if (m <= ULONG_TOP) m = m * 10 + static_cast<unsigned>(*p - '0');
    *mag = m;
    *end = p;
    return 1;
}

int rt_sscanf(const char* text, const char* fmt, void* out, const char** end) {
    const char* stop;
    const char* p = fmt;
    if (*p == '%') ++p;
    char length = 0;
    while (*p == 'h' || *p == 'l' || *p == 'L')
        length = *p++;
    bool wide = length == 'l' || length == 'L';
    char conv = *p;
    // The conversion must end the format; testing conv first keeps p[1] from being read past the
    // terminator.
    if (conv == 0 || p[1] != 0) return 0;

    if (conv == 'c') {
        if (*text == 0) return -1;
        std::memcpy(out, text, 1);
        if (end) *end = text + 1;
        return 1;
    }
    if (conv == 'd' || conv == 'i' || conv == 'u') {
        rt_culong v;
        int r = scanint(text, conv != 'u', &v, &stop);
        if (r != 1) return r;
        // The value is clamped as a long first and cut afterwards: under %d, 70000 stores 4464 and
        // 3000000000 stores -1.
        if (wide)
            store<rt_culong>(out, v);
        else if (length == 'h')
            store<rt_cushort>(out, v);
        else
            store<rt_cuint>(out, v);
        if (end) *end = stop;
        return 1;
    }
    if (!rt_isrealconv(conv)) return 0;
    double d;
    int r = rt_strtoreal(text, &d, &stop);
    // A failed read leaves out and *end untouched.
    if (r != 1) return r;
    if (wide) {
        std::memcpy(out, &d, sizeof d);
    } else {
        float f = rt_tofloat(d);
        std::memcpy(out, &f, sizeof f);
    }
    if (end) *end = stop;
    return 1;
}
