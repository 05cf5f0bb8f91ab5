// Text to real: the grammar is checked here; the nearest double comes from exact
// arithmetic when the digits and the power of ten are both exact doubles, else from
// strtod on the checked text.
#include <cstdlib>

#include "runtime/fpenv.h"
#include "runtime/scan.h"

namespace {

constexpr int FAST_DIGITS = 19;                 // decimal digits an uint64 always holds
constexpr std::uint64_t FAST_MAX = 1ull << 53;  // mantissas exact in a double
constexpr int FAST_POW = 22;                    // 10^22 is the largest exact power of ten

constexpr double POW10[FAST_POW + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool digit(char c) {
    return c >= '0' && c <= '9';
}

bool space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

int rt_strtoreal(const char* text, double* value, const char** end) {
    const char* p = text;
    while (space(*p))
        ++p;
    const char* start = p;
    bool neg = *p == '-';
    if (*p == '+' || *p == '-') ++p;

    std::uint64_t m = 0;  // the first FAST_DIGITS significant digits
    int nd = 0;           // significant digits seen
    int scale = 0;        // power of ten that m stands for
    bool digits = false;
    for (; digit(*p); ++p) {
        digits = true;
        if (m == 0 && *p == '0') continue;
        if (nd++ < FAST_DIGITS)
            m = m * 10 + static_cast<unsigned>(*p - '0');
        else
            ++scale;
    }
    if (*p == '.') {
        for (++p; digit(*p); ++p) {
            digits = true;
            if (m == 0 && *p == '0') {
                --scale;
                continue;
            }
            if (nd++ < FAST_DIGITS) {
                m = m * 10 + static_cast<unsigned>(*p - '0');
                --scale;
            }
        }
    }
    if (!digits) return *p ? 0 : -1;
    int exp = 0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        bool eneg = *q == '-';
        if (*q == '+' || *q == '-') ++q;
        if (digit(*q)) {
            for (; digit(*q); ++q)
                if (exp < 100000) exp = exp * 10 + (*q - '0');
            if (eneg) exp = -exp;
            p = q;
        }
    }
    *end = p;

    double v;
    int e10 = scale + exp;
    if (m == 0) {
        v = 0.0;
    } else if (nd <= FAST_DIGITS && m <= FAST_MAX && e10 >= -FAST_POW && e10 <= FAST_POW) {
        // Both factors are exact, so the one rounding gives the nearest double.
        v = e10 < 0 ? static_cast<double>(m) / POW10[-e10] : static_cast<double>(m) * POW10[e10];
    } else {
        // strtod raises overflow and underflow on purpose for out-of-range text.
        rt_fpsave save;
        rt_fphold(&save);
        v = std::strtod(start, nullptr);
        rt_fpresume(&save);
        *value = v;
        return 1;
    }
    *value = neg ? -v : v;
    return 1;
}
