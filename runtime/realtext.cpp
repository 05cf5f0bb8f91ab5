// How a real becomes text: the 16-digit form, the rounding of the digits asked for,
// and the fixed and exponent layouts of f, e and g.
#include "runtime/realtext.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "runtime/realscan.h"

namespace {

constexpr int FORM_DIGITS = RT_FORM_DIGITS;
constexpr std::size_t EXP_AT = 20;  // where the exponent text goes in rt_num::buf
static_assert(EXP_AT >= FORM_DIGITS && EXP_AT + 6 <= sizeof(rt_num::buf));

void add(rt_num* num, const char* s, std::size_t n, std::uint64_t zeros) {
    num->piece[num->count++] = rt_piece{s, n, zeros};
}

// Keeps the first k digits of the form (0 <= k < 16), rounding half away from zero on
// the digit behind them. Returns how many digits are held now: a carry out of the top
// leaves the single digit 1 and raises *e (9.9996 to four digits is 10.00).
int keep(char* d, int k, int* e) {
    if (d[k] < '5') return k;
    for (int i = k - 1; i >= 0; --i) {
        if (d[i] != '9') {
            ++d[i];
            return k;
        }
        d[i] = '0';
    }
    d[0] = '1';
    ++*e;
    return 1;
}

// Fixed notation of the n digits d (first at decimal exponent e, zeros beyond) with
// prec decimals. n == 0 is zero, laid out with e < 0.
void fixed(rt_num* num, const char* d, std::int64_t n, std::int64_t e, std::uint64_t prec,
           bool alt) {
    if (e >= 0) {
        std::int64_t m = std::min(n, e + 1);
        add(num, d, static_cast<std::size_t>(m), static_cast<std::uint64_t>(e + 1 - m));
    } else {
        add(num, "0", 1, 0);
    }
    if (prec == 0 && !alt) return;
    if (e >= 0) {
        std::uint64_t avail = n > e + 1 ? static_cast<std::uint64_t>(n - (e + 1)) : 0;
        std::uint64_t t = std::min(avail, prec);
        add(num, ".", 1, 0);
        add(num, t ? d + e + 1 : d, static_cast<std::size_t>(t), prec - t);
    } else {
        std::uint64_t lead = std::min(prec, static_cast<std::uint64_t>(-e - 1));
        std::uint64_t t = std::min(static_cast<std::uint64_t>(n), prec - lead);
        add(num, ".", 1, lead);
        add(num, d, static_cast<std::size_t>(t), prec - lead - t);
    }
}

// Exponent notation: one digit, the point and prec digits, then e, a sign and at
// least two exponent digits (1.5e+03).
void exponent(rt_num* num, const char* d, int n, int e, std::uint64_t prec, bool alt, char letter) {
    add(num, d, 1, 0);
    if (prec > 0 || alt) {
        std::uint64_t t = std::min(static_cast<std::uint64_t>(n - 1), prec);
        add(num, ".", 1, 0);
        add(num, d + 1, static_cast<std::size_t>(t), prec - t);
    }
    char* x = num->buf + EXP_AT;
    std::size_t len = 0;
    x[len++] = letter;
    x[len++] = e < 0 ? '-' : '+';
    unsigned m = static_cast<unsigned>(e < 0 ? -e : e);
    if (m < 10) x[len++] = '0';
    len = static_cast<std::size_t>(std::to_chars(x + len, x + 6, m).ptr - x);
    add(num, x, len, 0);
}

}  // namespace

void rt_formof(double x, rt_form* f) {
    double a = std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & ~(1ull << 63));
    if (a == 0) {
        std::memset(f->d, '0', FORM_DIGITS);
        f->e = 0;
        f->m = 0;
        return;
    }
    char t[32];  // d.ddddddddddddddde-308
    auto end =
        std::to_chars(t, t + sizeof t, a, std::chars_format::scientific, FORM_DIGITS - 1).ptr;
    f->d[0] = t[0];
    std::memcpy(f->d + 1, t + 2, FORM_DIGITS - 1);
    const char* p = t + FORM_DIGITS + 2;  // the exponent's sign, behind the 'e'
    bool neg = *p == '-';
    int e = 0;
    while (++p < end)
        e = e * 10 + (*p - '0');
    f->e = neg ? -e : e;
    f->m = 0;
    for (char c : f->d)
        f->m = f->m * 10 + static_cast<unsigned>(c - '0');
}

void rt_realtext(rt_num* num, double x, const rt_realspec& c) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    std::uint64_t mag = bits & ~(1ull << 63);
    bool neg = (bits >> 63) && mag != 0;

    // Infinity and not-a-number: a fixed text, zero-padded, never cut.
    if (mag >= 0x7FF0000000000000ull) {
        num->count = 0;
        num->sign = neg ? '-' : 0;
        num->finite = false;
        bool g = c.conv == 'g' || c.conv == 'G';
        bool inf = mag == 0x7FF0000000000000ull;
        const char* text = inf ? "1.#INF" : "1.#QNAN";
        std::uint64_t has = inf ? 4 : 5;
        std::uint64_t want = g ? (c.alt ? std::max<std::uint64_t>(c.prec, 1) - 1 : 0) : c.prec;
        add(num, text, inf ? 6 : 7, want > has ? want - has : 0);
        return;
    }
    rt_form f;
    rt_formof(x, &f);
    rt_realform(num, f, neg, c);
}

void rt_realform(rt_num* num, const rt_form& f, bool neg, const rt_realspec& c) {
    num->count = 0;
    num->sign = neg ? '-' : 0;
    num->finite = true;

    char* d = num->buf;
    std::memcpy(d, f.d, FORM_DIGITS);
    int e = f.e;
    int n = FORM_DIGITS;
    switch (c.conv) {
        case 'e':
        case 'E':
            if (c.prec + 1 < FORM_DIGITS) n = keep(d, static_cast<int>(c.prec) + 1, &e);
            exponent(num, d, n, e, c.prec, c.alt, c.conv);
            return;
        case 'g':
        case 'G': {
            std::uint64_t p = c.prec ? c.prec : 1;
            if (p < FORM_DIGITS) n = keep(d, static_cast<int>(p), &e);
            int sig = n;
            if (!c.alt)
                while (sig > 0 && d[sig - 1] == '0')
                    --sig;
            if (e < -4 || static_cast<std::int64_t>(e) >= static_cast<std::int64_t>(p)) {
                std::uint64_t dec = c.alt ? p - 1 : (sig > 0 ? sig - 1 : 0);
                exponent(num, d, n, e, dec, c.alt, c.conv == 'G' ? 'E' : 'e');
            } else {
                std::uint64_t dec = c.alt ? p - 1 - e : (sig > e + 1 ? sig - (e + 1) : 0);
                fixed(num, d, n, e, dec, c.alt);
            }
            return;
        }
        default: {
            std::int64_t k = e + 1 + static_cast<std::int64_t>(c.prec);
            if (k < FORM_DIGITS) n = k < 0 ? 0 : keep(d, static_cast<int>(k), &e);
            fixed(num, d, n, n == 0 ? -1 : e, c.prec, c.alt);
            return;
        }
    }
}

void rt_readbacks(const rt_form& f, bool neg, char conv, int count, double* back) {
    const char* form = f.d;
    int e = f.e;
    // prefix[k]: the first k digits of the form as a whole number. The text of a
    // precision holds those digits, one more in the last place when the next digit is
    // 5 or more; a carry out of the top (999 + 1) is the same number as the layouts'
    // single digit 1 a place higher.
    std::uint64_t prefix[FORM_DIGITS + 1];
    prefix[0] = 0;
    for (int i = 0; i < FORM_DIGITS; ++i)
        prefix[i + 1] = prefix[i] * 10 + static_cast<unsigned>(form[i] - '0');
    for (int prec = 0; prec < count; ++prec) {
        int k = conv == 'f' || conv == 'F'   ? e + 1 + prec
                : conv == 'e' || conv == 'E' ? prec + 1
                                             : (prec ? prec : 1);
        if (k >= FORM_DIGITS) {
            back[prec] = rt_decimal(prefix[FORM_DIGITS], e - FORM_DIGITS + 1, neg);
        } else if (k < 0) {
            back[prec] = neg ? -0.0 : 0.0;
        } else {
            std::uint64_t m = prefix[k] + (form[k] >= '5' ? 1 : 0);
            back[prec] = rt_decimal(m, e - k + 1, neg);
        }
    }
}
