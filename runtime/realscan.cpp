// Text to real: the grammar is checked here; the nearest double comes from exact
// arithmetic where that is enough, else from strtod on the checked text.
#include "runtime/realscan.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdlib>

#include "runtime/chars.h"
#include "runtime/fpenv.h"

namespace {

constexpr int FAST_DIGITS = 19;                 // decimal digits an uint64 always holds
constexpr std::uint64_t FAST_MAX = 1ull << 53;  // mantissas exact in a double
constexpr int FAST_POW = 22;                    // 10^22 is the largest exact power of ten

constexpr double POW10[FAST_POW + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr int EXT_POW = 27;    // 10^27 is the largest power of ten exact in the extended format
constexpr int SAFE_EXP = 300;  // texts this far from the ends of the range cannot overflow

constexpr auto POW10_EXT = [] {
    std::array<long double, EXT_POW + 1> t{};
    t[0] = 1;
    for (int i = 1; i <= EXT_POW; ++i)
        t[i] = t[i - 1] * 10;  // exact
    return t;
}();

// The nearest double of m * 10^e10 for m < 2^64 and |e10| <= EXT_POW, by one rounding
// in the extended format and one to double; false when the extended result lies on a
// double's half-way point, where the second rounding could go the wrong way.
bool extended(std::uint64_t m, int e10, double* out) {
    long double p = POW10_EXT[e10 < 0 ? -e10 : e10];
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

// strtod of a checked text whose value lies below 10^top; it raises overflow on purpose
// for text beyond the range, so the traps are masked where that can happen.
double checked_strtod(const char* text, int top, int e10) {
    if (top < SAFE_EXP && e10 > -SAFE_EXP) return std::strtod(text, nullptr);
    rt_fpsave save;
    rt_fphold(&save);
    double v = std::strtod(text, nullptr);
    rt_fpresume(&save);
    return v;
}

int digits_of(std::uint64_t m) {
    int n = 1;
    while (m >= 10) {
        m /= 10;
        ++n;
    }
    return n;
}

}  // namespace

int rt_strtoreal(const char* text, double* value, const char** end) {
    const char* p = text;
    while (rt_isspace(*p))
        ++p;
    const char* start = p;
    bool neg = *p == '-';
    if (*p == '+' || *p == '-') ++p;

    std::uint64_t m = 0;  // the first FAST_DIGITS significant digits
    int nd = 0;           // significant digits seen
    int scale = 0;        // power of ten that m stands for
    bool digits = false;
    for (; rt_isdigit(*p); ++p) {
        digits = true;
        if (m == 0 && *p == '0') continue;
        if (nd++ < FAST_DIGITS)
            m = m * 10 + static_cast<unsigned>(*p - '0');
        else
            ++scale;
    }
    if (*p == '.') {
        for (++p; rt_isdigit(*p); ++p) {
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
        if (rt_isdigit(*q)) {
            for (; rt_isdigit(*q); ++q)
                if (exp < 100000) exp = exp * 10 + (*q - '0');
            if (eneg) exp = -exp;
            p = q;
        }
    }
    *end = p;

    int e10 = scale + exp;
    if (nd <= FAST_DIGITS)
        *value = rt_decimal(m, e10, neg);
    else
        *value = checked_strtod(start, e10 + FAST_DIGITS, e10);
    return 1;
}

double rt_decimal(std::uint64_t m, int e10, bool neg) {
    double v;
    if (m == 0) {
        v = 0.0;
    } else if (m <= FAST_MAX && e10 >= -FAST_POW && e10 <= FAST_POW) {
        // Both factors are exact, so the one rounding gives the nearest double.
        v = e10 < 0 ? static_cast<double>(m) / POW10[-e10] : static_cast<double>(m) * POW10[e10];
    } else if (!(e10 >= -EXT_POW && e10 <= EXT_POW && extended(m, e10, &v))) {
        char text[32];  // m, 'e' and e10
        char* p = std::to_chars(text, text + 20, m).ptr;
        *p++ = 'e';
        *std::to_chars(p, text + sizeof text - 1, e10).ptr = 0;
        v = checked_strtod(text, e10 + digits_of(m), e10);
    }
    return neg ? -v : v;
}
