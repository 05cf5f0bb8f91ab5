// Text to real: the grammar is checked here; the nearest double comes from exact
// arithmetic where that is enough, else from strtod on the checked text.
#include <bit>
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

constexpr int EXT_POW = 27;    // 10^27 is the largest power of ten exact in the extended format
constexpr int SAFE_EXP = 300;  // texts this far from the ends of the range cannot overflow

// The nearest double of m * 10^e10 for m < 2^64 and |e10| <= EXT_POW, by one rounding
// in the extended format and one to double; false when the extended result lies on a
// double's half-way point, where the second rounding could go the wrong way.
bool extended(std::uint64_t m, int e10, double* out) {
    long double p = 1;
    for (int i = 0; i < (e10 < 0 ? -e10 : e10); ++i)
        p *= 10;  // exact
    long double r = e10 < 0 ? static_cast<long double>(m) / p : static_cast<long double>(m) * p;
    struct ext {
        std::uint64_t significand;
        std::uint16_t exponent;
    };
    std::uint64_t low = std::bit_cast<ext>(r).significand & 0x7FF;
    if (low >= 0x3FF && low <= 0x401) return false;
    *out = static_cast<double>(r);
    return true;
}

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

    double v = 0.0;
    int e10 = scale + exp;
    bool exact = nd <= FAST_DIGITS;
    if (m == 0) {
        v = 0.0;
    } else if (exact && m <= FAST_MAX && e10 >= -FAST_POW && e10 <= FAST_POW) {
        // Both factors are exact, so the one rounding gives the nearest double.
        v = e10 < 0 ? static_cast<double>(m) / POW10[-e10] : static_cast<double>(m) * POW10[e10];
    } else if (!(exact && e10 >= -EXT_POW && e10 <= EXT_POW && extended(m, e10, &v))) {
        int top = e10 + (nd < FAST_DIGITS ? nd : FAST_DIGITS);  // 10^top exceeds the value
        if (top < SAFE_EXP && e10 > -SAFE_EXP) {
            *value = std::strtod(start, nullptr);  // in range it raises no trapped flag
        } else {
            // strtod raises overflow on purpose for text beyond the range.
            rt_fpsave save;
            rt_fphold(&save);
            *value = std::strtod(start, nullptr);
            rt_fpresume(&save);
        }
        return 1;
    }
    *value = neg ? -v : v;
    return 1;
}
