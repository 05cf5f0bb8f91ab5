// A number read from an answer as the display writes it: digits grouped by commas, the
// engineering form's blank before its exponent, and the shop's fractions.
#include "prompt/answer.h"

#include <cstddef>
#include <cstdint>

#include "runtime/io/chars.h"
#include "runtime/num/exact.h"
#include "runtime/num/fpbits.h"
#include "runtime/num/realscan.h"
#include "runtime/num/wide.h"

namespace {

// The number's text as the scan reads it: its characters without the commas and the
// engineering form's blank. An answer line is shorter than this, so the text always fits;
// the bound is kept all the same.
struct plain {
    char t[80];
    std::size_t n;
    bool ok;  // every character fitted
};

void put(plain* p, const char* s, const char* e) {
    for (; s < e; ++s) {
        if (p->n + 1 >= sizeof p->t) {
            p->ok = false;
            return;
        }
        p->t[p->n++] = *s;
    }
}

void put_char(plain* p, char c) {
    put(p, &c, &c + 1);
}

const char* digits_end(const char* s) {
    while (rt_isdigit(*s))
        ++s;
    return s;
}

// The whole part at s, plain or grouped (1 to 3 digits, then each comma followed by
// exactly three digits), its digits put into p; its end, or nullptr when a comma stands
// where grouping puts none (1,2345, 12,00, ,123, 1,234,).
const char* whole_part(const char* s, plain* p) {
    const char* e = digits_end(s);
    put(p, s, e);
    if (*e != ',') return e;
    if (e - s > 3 || e == s) return nullptr;
    while (*e == ',') {
        const char* g = digits_end(e + 1);
        if (g - (e + 1) != 3) return nullptr;
        put(p, e + 1, g);
        e = g;
    }
    return e;
}

// An exponent behind a mantissa that ends at s: at most one blank, e or E, an optional
// sign and at least one digit. Gives the start of its sign or digits and its end, or
// false when none follows (the blank and the letter then belong to the text behind).
bool exponent(const char* s, const char** digits, const char** end) {
    const char* e = s + (*s == ' ');
    if (*e != 'e' && *e != 'E') return false;
    const char* d = e + 1 + (e[1] == '+' || e[1] == '-');
    const char* x = digits_end(d);
    if (x == d) return false;
    *digits = e + 1;
    *end = x;
    return true;
}

// A run of digits [s, e) as a 64-bit number; false when it does not fit.
bool word(const char* s, const char* e, std::uint64_t* v) {
    std::uint64_t x = 0;
    for (; s < e; ++s) {
        auto d = static_cast<std::uint64_t>(*s - '0');
        if (x > (UINT64_MAX - d) / 10) return false;
        x = x * 10 + d;
    }
    *v = x;
    return true;
}

// A fraction at s, behind its sign: [whole (' ' | '-')] numerator '/' denominator. 1 with
// its value, 0 for a fraction refused (a part missing, zero or too long), -1 when s holds
// none, to be read as a decimal.
int fraction(const char* s, bool neg, double* value, const char** end) {
    const char* a = digits_end(s);
    if (a == s) return -1;
    const char* wend = s;  // the whole number [s, wend), empty when there is none
    const char* num = s;
    const char* slash = a;
    if (*a == ' ' || *a == '-') {
        const char* b = digits_end(a + 1);
        if (b == a + 1 || *b != '/') return -1;
        wend = a;
        num = a + 1;
        slash = b;
    } else if (*a != '/') {
        return -1;
    }
    const char* den = slash + 1;
    const char* e = digits_end(den);
    std::uint64_t w, n, d;
    if (!word(s, wend, &w) || !word(num, slash, &n) || !word(den, e, &d)) return 0;
    if (e == den || n == 0 || d == 0) return 0;
    // whole * d + n < 2^128, as each is below 2^64: the quotient's numerator, exact.
    rt_u128 t = rt_add64(rt_mul64(w, d), n);
    double v = rt_exactratio(t.hi, t.lo, d);
    *value = neg ? rt_dofbits(rt_dbits(v) | RT_DBL_SIGN) : v;
    *end = e;
    return 1;
}

// White space, then an optional sign: the start of the digits, the sign in *neg.
const char* sign(const char* s, bool* neg) {
    while (rt_isspace(*s))
        ++s;
    *neg = *s == '-';
    return s + (*s == '-' || *s == '+');
}

}  // namespace

bool ans_real(const char* s, double* value, const char** end) {
    bool neg;
    const char* m = sign(s, &neg);
    int f = fraction(m, neg, value, end);
    if (f >= 0) return f == 1;

    plain p{{}, 0, true};
    if (neg) put_char(&p, '-');
    const char* e = whole_part(m, &p);
    if (!e) return false;
    std::size_t digits = p.n - neg;
    if (*e == '.') {
        const char* r = digits_end(e + 1);
        digits += static_cast<std::size_t>(r - (e + 1));
        put(&p, e, r);
        e = r;
    }
    if (digits == 0) return false;
    const char* x;
    if (exponent(e, &x, &e)) {
        put_char(&p, 'e');
        put(&p, x, e);
    }
    if (!p.ok) return false;
    p.t[p.n] = 0;
    const char* used;
    if (rt_strtoreal(p.t, value, &used) != 1) return false;
    *end = e;
    return true;
}

bool ans_whole(const char* s, bool* neg, std::uint64_t* mag, const char** end) {
    const char* m = sign(s, neg);
    plain p{{}, 0, true};
    const char* e = whole_part(m, &p);
    if (!e || p.n == 0 || !p.ok) return false;
    // The exponent's value, saturated far beyond what any digits can make up for.
    constexpr std::int64_t EXP_MAX = 1000;
    std::int64_t exp = 0;
    const char* x;
    if (exponent(e, &x, &e)) {
        bool eneg = *x == '-';
        x += *x == '-' || *x == '+';
        for (; x < e; ++x)
            if (exp < EXP_MAX) exp = exp * 10 + (*x - '0');
        if (eneg) exp = -exp;
    }
    // The value is its significant digits times 10^(trailing zeros + exp): whole when that
    // power is not below 1, or when the digits are all zeros.
    std::size_t lead = 0, last = p.n;
    while (lead < p.n && p.t[lead] == '0')
        ++lead;
    while (last > lead && p.t[last - 1] == '0')
        --last;
    std::uint64_t v = 0;
    if (lead < last) {
        exp += static_cast<std::int64_t>(p.n - last);
        if (exp < 0) return false;
        for (std::size_t i = lead; i < last && v < ANS_HUGE; ++i)
            v = v * 10 + static_cast<std::uint64_t>(p.t[i] - '0');
        for (; exp > 0 && v < ANS_HUGE; --exp)
            v *= 10;
        if (v > ANS_HUGE) v = ANS_HUGE;
    }
    *mag = v;
    *end = e;
    return true;
}
