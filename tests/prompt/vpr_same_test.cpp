// The display against a reference that follows its rules as they are written, with none
// of the display's shortcuts: each real rendered from its 16 digits by the rounding rule of
// the text, ndec by its ten trial texts read back by the C library's strtod and compared
// through the extended format, engineering notation by the correctly rounded log10 and
// pow (MPFR's logarithm; the C library's correctly rounded reading of "1e<k>"), its
// products rounded to the extended format and then to the value's type, and commas put
// into the number by the insertion walk. Every text that fits must come out byte for byte
// the same, and ndec must give the same count, for random and edge values under every
// shape of real format code.
//
// SINEBAR_SAMENESS_VALUES sets the number of values (100000 by default; the long run
// takes 10 million).
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "prompt/engten.h"
#include "prompt/prompt.h"
#include "prompt/vpr_internal.h"
#include "runtime/fp/fpenv.h"
#include "runtime/io/chars.h"
#include "runtime/num/fpbits.h"
#include "runtime/num/narrow.h"
#include "runtime/num/realscan.h"

#ifdef SINEBAR_HAVE_MPFR
#include <mpfr.h>
#endif

namespace {

#ifdef SINEBAR_HAVE_MPFR

// The conversion letter: the first of "eEfFgG" in s, or nullptr.
inline const char* realletter(const char* s) {
    for (; *s; ++s)
        if (rt_isrealconv(*s)) return s;
    return nullptr;
}

namespace reference {

constexpr std::size_t LONGEST = PROMPT_TEXT - 1;  // the text buffer's characters
constexpr std::size_t FORMAT_MOST = 19;           // the format buffer's
constexpr std::size_t TRIAL_MOST = 79;            // ndec's trial text's

// MPFR's working numbers, made once: 53 bits for a double, 64 for the extended format,
// 128 for an exact product of two doubles.
struct numbers {
    mpfr_t d, d2, x, wide, log;
    numbers() {
        mpfr_inits2(53, d, d2, log, static_cast<mpfr_ptr>(nullptr));
        mpfr_init2(x, 64);
        mpfr_init2(wide, 128);
    }
};
numbers& nums() {
    static numbers n;
    return n;
}

// The 16 significant digits of |v| rounded to nearest, ties to even, with the exponent of
// the first; zero is no digits.
struct form {
    bool zero;
    int e;
    char s[17];
};

form digits16(double v) {
    form f{};
    if (v == 0) {
        f.zero = true;
        return f;
    }
    numbers& n = nums();
    mpfr_set_d(n.d, std::fabs(v), MPFR_RNDN);  // exact
    mpfr_exp_t exp;
    mpfr_get_str(f.s, &exp, 10, 16, n.d, MPFR_RNDN);  // 0.s times 10^exp
    f.e = static_cast<int>(exp) - 1;
    return f;
}

// The first k digits of the form (zeros beyond its 16th), the last rounded half away from
// zero on the next digit of the form: the digits, and whether a carry made them one more
// (a 1 and k zeros).
std::string first_digits(const form& f, int k, bool* carried) {
    *carried = false;
    if (k <= 0) {
        // Every digit lies behind the place: 1 at the place when the first is 5 or more.
        if (k == 0 && !f.zero && f.s[0] >= '5') {
            *carried = true;
            return "1";
        }
        return "";
    }
    std::string r;
    for (int i = 0; i < k; ++i)
        r += f.zero || i >= 16 ? '0' : f.s[i];
    if (!f.zero && k < 16 && f.s[k] >= '5') {
        int i = k - 1;
        while (i >= 0 && r[static_cast<std::size_t>(i)] == '9')
            r[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            r.insert(r.begin(), '1');
            *carried = true;
        } else {
            ++r[static_cast<std::size_t>(i)];
        }
    }
    return r;
}

// |v| in fixed notation with dec decimals.
std::string fixed(const form& f, int dec, bool alt) {
    bool carried;
    std::string r = f.zero ? "" : first_digits(f, f.e + 1 + dec, &carried);
    // r is the number in units of 10^-dec.
    while (r.size() < static_cast<std::size_t>(dec) + 1)
        r.insert(r.begin(), '0');
    std::string out = r.substr(0, r.size() - static_cast<std::size_t>(dec));
    if (dec > 0 || alt) out += '.';
    out += r.substr(r.size() - static_cast<std::size_t>(dec));
    return out;
}

// |v| in the exponent form with dec decimals.
std::string exponent_form(const form& f, int dec, bool alt, char letter) {
    int x = 0;
    std::string r;
    if (f.zero) {
        r.assign(static_cast<std::size_t>(dec) + 1, '0');
    } else {
        bool carried;
        r = first_digits(f, dec + 1, &carried);
        x = f.e + carried;
        if (carried) r.pop_back();
    }
    std::string out = r.substr(0, 1);
    if (dec > 0 || alt) out += '.';
    out += r.substr(1);
    out += letter;
    out += x < 0 ? '-' : '+';
    std::string digits = std::to_string(std::abs(x));
    if (digits.size() < 2) out += '0';
    return out + digits;
}

// |v| under g with the precision p: the exponent after rounding to p digits decides.
std::string general(const form& f, int p, bool alt, char letter) {
    if (p == 0) p = 1;
    int x = 0;
    if (!f.zero) {
        bool carried;
        first_digits(f, p, &carried);
        x = f.e + carried;
    }
    std::string out = x < -4 || x >= p ? exponent_form(f, p - 1, alt, letter == 'G' ? 'E' : 'e')
                                       : fixed(f, p - 1 - x, alt);
    if (!alt && out.find('.') != std::string::npos) {
        std::size_t end = out.find_first_of("eE");
        std::string tail = end == std::string::npos ? "" : out.substr(end);
        std::string num = out.substr(0, end);
        while (num.back() == '0')
            num.pop_back();
        if (num.back() == '.') num.pop_back();
        out = num + tail;
    }
    return out;
}

// The finite v under the conversion letter with the precision p, its sign included: a
// negative value that rounds to zero keeps its minus, negative zero has none.
std::string lay(double v, const form& f, char letter, int p, bool alt = false) {
    std::string s = v < 0 ? "-" : "";
    switch (letter) {
        case 'f':
        case 'F':
            return s + fixed(f, p, alt);
        case 'e':
        case 'E':
            return s + exponent_form(f, p, alt, letter);
        default:
            return s + general(f, p, alt, letter);
    }
}

// Whether the trial's text reads back within NDEC_EPS of v: read by strtod, to a single
// when single, the difference formed in the extended format and stored as a double.
bool reads_back(double v, bool single, const std::string& text) {
    if (text.size() > TRIAL_MOST) return false;  // beyond the trial text: no count
    double b = std::strtod(text.c_str(), nullptr);
    if (single) {
        if (rt_beyond_float(b)) return false;
        b = static_cast<double>(static_cast<float>(b));
    }
    numbers& n = nums();
    mpfr_set_d(n.d, v, MPFR_RNDN);
    mpfr_set_d(n.d2, b, MPFR_RNDN);
    mpfr_sub(n.x, n.d, n.d2, MPFR_RNDN);
    return std::isless(std::fabs(mpfr_get_d(n.x, MPFR_RNDN)), NDEC_EPS);
}

// ndec: the counts 0 to 9 in turn.
int ndec(double v, bool single, char letter) {
    if (!rt_isfinite(v)) return NDEC_MAX;
    form f = digits16(v);
    for (int n = 0; n < 10; ++n)
        if (reads_back(v, single, lay(v, f, letter, n))) return n;
    return NDEC_MAX;
}

// The product a * b formed exactly, rounded to the extended format, then stored as a
// double or a single.
double product(double a, double b, bool single) {
    numbers& n = nums();
    mpfr_set_d(n.d, a, MPFR_RNDN);
    mpfr_set_d(n.d2, b, MPFR_RNDN);
    mpfr_mul(n.wide, n.d, n.d2, MPFR_RNDN);  // exact: 106 bits at most
    mpfr_set(n.x, n.wide, MPFR_RNDN);
    return single ? static_cast<double>(mpfr_get_flt(n.x, MPFR_RNDN)) : mpfr_get_d(n.x, MPFR_RNDN);
}

// The engineering mantissa and exponent of the finite v by the stage's steps.
double split(double v, bool single, int* exponent) {
    double a = std::fabs(v);
    if (a == 0) {  // zero: the mantissa 0 at the exponent 0
        *exponent = 0;
        return 0;
    }
    int lift = 0;
    if (!single && a < DBL_MIN) {  // a denormal: lifted by 10^18 first, as the display does
        a = product(a, 1e18, false);
        lift = 18;
    }
    numbers& n = nums();
    mpfr_set_d(n.d, a, MPFR_RNDN);
    mpfr_log10(n.log, n.d, MPFR_RNDN);  // correctly rounded to a double
    int e = static_cast<int>(std::floor(mpfr_get_d(n.log, MPFR_RNDN)));
    char ten[16];
    std::snprintf(ten, sizeof ten, "1e%d", -e);
    double m = product(a, std::strtod(ten, nullptr), single);  // pow(10, -e), correctly rounded
    while (e % 3 != 0 || m < 1) {
        m = single ? static_cast<double>(static_cast<float>(m * 10)) : m * 10;  // m * 10 is exact
        --e;
    }
    *exponent = e - lift;
    return v < 0 ? -m : m;
}

// Commas into the number num alone, by the insertion walk: from three places in front of
// its last point, else two in front of its last digit; a comma goes in behind a digit,
// and the walk moves three places toward the start either way.
std::string group(std::string num) {
    std::ptrdiff_t at = -1;
    std::size_t dot = num.rfind('.');
    if (dot != std::string::npos) {
        at = static_cast<std::ptrdiff_t>(dot) - 3;
    } else {
        std::size_t digit = num.find_last_of("0123456789");
        if (digit != std::string::npos) at = static_cast<std::ptrdiff_t>(digit) - 2;
    }
    for (; at > 0; at -= 3)
        if (rt_isdigit(num[static_cast<std::size_t>(at - 1)]))
            num.insert(static_cast<std::size_t>(at), 1, ',');
    return num;
}

// A format code with a '%': the text in front, the conversion, the text behind.
struct conversion {
    std::string before, flags, after;
    bool has_width = false, has_prec = false;
    int width = 0, prec = 6;
    char letter = 0;
};

conversion parse(const char* fmt) {
    conversion c;
    const char* p = std::strchr(fmt, '%');
    c.before.assign(fmt, p);
    for (++p; std::strchr("-+ #0", *p); ++p)
        c.flags += *p;
    for (; rt_isdigit(*p); ++p) {
        c.has_width = true;
        c.width = 10 * c.width + (*p - '0');
    }
    if (*p == '.') {
        c.has_prec = true;
        c.prec = 0;
        for (++p; rt_isdigit(*p); ++p)
            c.prec = 10 * c.prec + (*p - '0');
    }
    while (*p == 'l' || *p == 'L' || *p == 'h')
        ++p;
    c.letter = *p;
    c.after = p + 1;
    return c;
}

// The field of a conversion: the number with the flags' sign, padded to the width.
std::string field(double v, const form& f, const conversion& c) {
    std::string num = lay(v, f, c.letter, c.prec, c.flags.find('#') != std::string::npos);
    if (num[0] != '-') {
        if (c.flags.find('+') != std::string::npos)
            num = "+" + num;
        else if (c.flags.find(' ') != std::string::npos)
            num = " " + num;
    }
    auto w = static_cast<std::size_t>(c.width);
    if (num.size() >= w) return num;
    if (c.flags.find('-') != std::string::npos) return num + std::string(w - num.size(), ' ');
    if (c.flags.find('0') != std::string::npos) {
        std::size_t sign = num[0] == '-' || num[0] == '+' || num[0] == ' ';
        return num.substr(0, sign) + std::string(w - num.size(), '0') + num.substr(sign);
    }
    return std::string(w - num.size(), ' ') + num;
}

struct shown {
    std::string text;
    bool fits;  // within the buffers: what the display does beyond them is its own choice
};

// Engineering notation of the finite v, the rest behind it.
std::string engineering(double v, bool single, const std::string& rest) {
    int exponent;
    double m = split(v, single, &exponent);
    int dec = ndec(m, single, 'f');
    return group(lay(m, digits16(m), 'f', dec)) + " E" + std::to_string(exponent) + rest;
}

// The text the display shows for the finite v (a single widened when single) under fmt.
shown display(double v, bool single, const char* fmt) {
    form f = digits16(v);
    if (!std::strchr(fmt, '%')) {
        const char* letter = realletter(fmt);
        std::string rest = letter + 1;
        if (*letter == 'e' || *letter == 'E') {
            std::string text = engineering(v, single, rest);
            return {text, text.size() <= LONGEST && 6 + rest.size() <= FORMAT_MOST};
        }
        // The built real format "%.<ndec>[l]<letter><rest>", rendered.
        int dec = ndec(v, single, *letter);
        std::size_t format = 4 + (dec >= 10) + !single + rest.size();
        std::string num = lay(v, f, *letter, dec);
        std::string first = num + rest;
        bool fits = format <= FORMAT_MOST && first.size() <= LONGEST;
        if (first.find_first_of("eE") != std::string::npos) {
            std::string text = engineering(v, single, rest);
            return {text, fits && text.size() <= LONGEST};
        }
        std::string text = group(num) + rest;
        return {text, fits && text.size() <= LONGEST};
    }
    // A format of its own, used as it stands; ndec is not asked.
    conversion c = parse(fmt);
    std::string num = field(v, f, c);
    std::string first = c.before + num + c.after;
    bool fits = std::strlen(fmt) <= FORMAT_MOST && first.size() <= LONGEST;
    std::string text = first.find_first_of("eE") != std::string::npos
                           ? engineering(v, single, c.after)
                           : c.before + group(num) + c.after;
    return {text, fits && text.size() <= LONGEST};
}

}  // namespace reference

// Values of every magnitude, the kinds of digits people type, and the places where
// rounding is decided: ties at the 16th and 17th digit, powers of ten and the steps of
// their logarithm, read-backs at NDEC_EPS from the value.
struct values {
    std::mt19937_64 rng{20240611};

    int below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    double sign(double v) { return rng() & 1 ? -v : v; }

    // A decimal of the given digits (no leading zero) at the decimal exponent x.
    double decimal(int digits, int x, int last = -1) {
        char t[48];
        int n = 0;
        t[n++] = static_cast<char>('1' + below(9));
        for (int i = 1; i < digits; ++i)
            t[n++] = static_cast<char>('0' + below(10));
        if (last >= 0) t[n - 1] = static_cast<char>('0' + last);
        std::snprintf(t + n, sizeof t - n, "e%d", x - digits + 1);
        double v;
        const char* end;
        rt_strtoreal(t, &v, &end);  // beyond the range: infinite, with no trap
        return v;
    }

    double next(int kind) {
        switch (kind) {
            case 0: {  // any bits
                double v;
                do {
                    v = std::bit_cast<double>(rng());
                } while (!rt_isfinite(v));
                return v;
            }
            case 1:  // log-uniform over 1e-30 .. 1e30
                return sign(std::pow(10.0, -30 + 60 * std::ldexp(double(rng() >> 11), -53)));
            case 2:  // typed: a few digits
                return sign(decimal(1 + below(8), below(30) - 12));
            case 3:  // a 16-digit decimal ending in 5: the last kept digit rounds on a tie
                return sign(decimal(16, below(640) - 325, 5));
            case 4:  // a 17-digit decimal ending in 5: the form itself rounds near a tie
                return sign(decimal(17, below(640) - 325, 5));
            case 5: {  // next to a power of ten or to the step of its logarithm
                int k = below(ENG_TEN_MAX - ENG_TEN_MIN) + ENG_TEN_MIN + 1;
                double v = rng() & 1 ? eng_ten(k) : eng_log_step(k);
                auto b = static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(v));
                return sign(std::bit_cast<double>(static_cast<std::uint64_t>(b + below(7) - 3)));
            }
            default: {  // a typed value with a read-back about NDEC_EPS away
                double base = decimal(1 + below(6), below(10) - 4);
                double off = NDEC_EPS * (1 + (below(2001) - 1000) * 1e-9 * below(3));
                return sign(base + (rng() & 1 ? off : -off));
            }
        }
    }
};

const char* const TAILS[] = {"", "", "", " in", "\n", " deg", " mm", " 0.5", " x.y", "E"};
const char* const OWN[] = {"%",  "%.3",   "%12.4", "%-9",  "%+.2",
                           "%#", "%05.1", "%.12",  "% .0", "%#.0"};

std::uint64_t value_count() {
    const char* n = std::getenv("SINEBAR_SAMENESS_VALUES");
    return n ? std::strtoull(n, nullptr, 10) : 100000;
}

struct tally {
    std::uint64_t compared = 0, total = 0;
    int failures = 0;

    template <typename T>
    void check(const T& value, const std::string& fmt) {
        // The reference's C library calls and MPFR raise flags inside; the tests run with
        // the traps of the program.
        rt_fpsave save;
        rt_fphold(&save);
        bool single = sizeof(T) == sizeof(float);
        std::int8_t code = single ? CF_FLOAT : CF_DOUBLE;
        ++total;
        auto v = static_cast<double>(value);
        // How an infinity or not-a-number shows is the display's own choice: only ndec is
        // compared.
        bool finite = rt_isfinite(v);
        reference::shown want =
            finite ? reference::display(v, single, fmt.c_str()) : reference::shown{"", false};
        int want_dec = reference::ndec(v, single, *realletter(fmt.c_str()));
        rt_fpresume(&save);
        vpr_val x = vpr_fetch(code, &value, fmt.c_str());
        char text[VPR_WORK];
        std::size_t n = vpr_render(&x, text);
        int got_dec = ndec(&value, fmt.c_str());
        bool same = n == std::strlen(text) && n < VPR_TEXT && got_dec == want_dec &&
                    (!want.fits || want.text == text);
        compared += want.fits;
        if (!same && ++failures <= 20)
            ADD_FAILURE() << std::hexfloat << v << " \"" << fmt << "\": \"" << text
                          << "\" against \"" << want.text << "\", ndec " << got_dec << " against "
                          << want_dec;
    }
};

TEST(vpr_sameness, display_against_the_rules_as_written) {
    values gen;
    tally t;
    const std::uint64_t count = value_count();
    for (std::uint64_t i = 0; i < count; ++i) {
        double d = gen.next(static_cast<int>(i % 7));
        float f = std::isless(std::fabs(d), FLT_MAX) ? static_cast<float>(d) : 1.5f;
        const char* tail = TAILS[gen.below(10)];
        const char* own = OWN[gen.below(10)];
        for (char letter : {'f', 'F', 'e', 'E', 'g', 'G'}) {
            t.check(d, std::string("l") + letter + tail);
            t.check(f, std::string(1, letter) + tail);
            if (i % 4 == 0) t.check(d, own + std::string("l") + letter + tail);
        }
        if (t.failures > 20) break;
    }
    EXPECT_EQ(0, t.failures);
    // Nearly every case fits the text; the rest are checked by the display's own tests.
    EXPECT_GT(t.compared, t.total * 9 / 10);
}

// The edges of the ranges and of the buffers, the values beside every step of the
// logarithm, under every real conversion.
TEST(vpr_sameness, edges) {
    const double doubles[] = {1e78,
                              -1e78,
                              1e77,
                              -1e77,
                              1e60,
                              -1e60,
                              9.99e59,
                              DBL_MAX,
                              -DBL_MAX,
                              DBL_MIN,
                              -DBL_MIN,
                              4.9e-324,
                              1e-308,
                              1e-9,
                              -1e-9,
                              9.9e-10,
                              1.0000000005e-9,
                              0.5,
                              999.5,
                              999999.5,
                              1e15,
                              1e16,
                              1e17,
                              1e22,
                              1e23,
                              0.0,
                              -0.0,
                              1e7 + 0.5,
                              9999999.5,
                              0x1.44e0f2e1bb337p-74,
                              0x1.8e3160c1d7286p-696,
                              0x1p-34,
                              -0x1p-34,
                              0x1.fffffffffffffp-35,
                              1e-10,
                              -1e-11};
    const float floats[] = {FLT_MAX,    -FLT_MAX, FLT_MIN,     1e-45f, 1e-9f, 0.015625f,
                            0.0078125f, 1e-10f,   16777216.0f, 0.1f,   0.0f};
    tally t;
    for (char letter : {'f', 'F', 'e', 'E', 'g', 'G'}) {
        for (double d : doubles)
            t.check(d, std::string("l") + letter);
        for (float f : floats)
            t.check(f, std::string(1, letter));
    }
    for (int k = ENG_TEN_MIN + 1; k <= ENG_TEN_MAX; ++k) {
        auto b = static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(eng_log_step(k)));
        for (std::int64_t d = -1; d <= 0; ++d) {
            double v = std::bit_cast<double>(static_cast<std::uint64_t>(b + d));
            for (const char* fmt : {"le", "lE", "lg", "lf deg"})
                t.check(v, fmt);
        }
    }
    EXPECT_EQ(0, t.failures);
}

#else

TEST(vpr_sameness, display_against_the_rules_as_written) {
    GTEST_SKIP() << "MPFR not installed: the reference needs its correctly rounded log10";
}

#endif

}  // namespace
