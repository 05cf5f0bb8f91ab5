// The fewest decimals: decided from the value's 16-digit form by integer tests on its
// digits, with the exact read-back only where those tests cannot tell.
//
// The text that a count n prints is never built: it would hold the form's first k digits
// (k from n and the conversion letter), the last one rounded half away from zero on the
// next, and read back as the double nearest that decimal R. With F the form and v the value, in
// units of the form's last digit: |v - F| <= 0.5, and the read-back lies within 1.11 of R (half a
// double's spacing at R, which is below 10^16 units). So the read-back's distance from v
// is the distance D = |R - F|, an integer of the digits, give or take 1.61: where D lies
// at least NDEC_MARGIN units from the tolerance the answer is plain; only between is the
// read-back made.
#include "prompt/ndec.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "prompt/divpow10.h"
#include "prompt/prompt.h"
#include "prompt/vprval.h"
#include "runtime/fp/fpenv.h"
#include "runtime/num/fpbits.h"
#include "runtime/num/narrow.h"
#include "runtime/num/realscan.h"
#include "runtime/num/realtext.h"

namespace {

constexpr int NDEC_TRIALS = 10;  // the counts 0 to 9
// Under f, a whole part with its sign of this many characters or more has no count: the
// rule of a text of 79 characters, within which a count's text must read back.
constexpr int NDEC_WHOLE_MAX = 80;
constexpr std::uint64_t NDEC_MARGIN = 3;  // units: covers the 1.61 above, and NDEC_EPS's error
constexpr int DIGITS = RT_DIGITS;
// The form's exponent at and below which every count reads back within the tolerance:
// the value and every count's text lie below 10^(e + 1) <= 10^-9.
constexpr int TINY_EXP = -10;
// The tolerance is 10^(TOL_EXP - e) units at the exponent e (NDEC_EPS is 1e-9 and a unit
// is 10^(e - 15)); below one unit from e = TOL_EXP + 1 on.
constexpr int TOL_EXP = 6;

constexpr const auto& TEN = NDEC_TEN;  // 10^0 to 10^16
static_assert(NDEC_DIV_MAX == DIGITS);
static_assert(TOL_EXP - (TINY_EXP + 1) <= DIGITS);

// 10^-24 to 10^23: a unit of a single's form (exponents -9 to 38) as a double.
constexpr int UNIT_MIN_EXP = -24;
constexpr double UNIT[] = {1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15,
                           1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,  1e-8,  1e-7,  1e-6,  1e-5,
                           1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,   1e5,
                           1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,  1e14,  1e15,
                           1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22,  1e23};

// The digits of the form that the text of the count n holds.
int digits_shown(char letter, int e, int n) {
    switch (letter) {
        case 'f':
        case 'F':
            return e + 1 + n;
        case 'e':
        case 'E':
            return n + 1;
        default:
            return n ? n : 1;  // g takes a count of 0 as 1
    }
}

// The count whose text holds k digits (under g the count 0 and 1 hold one).
int count_showing(char letter, int e, int k) {
    switch (letter) {
        case 'f':
        case 'F':
            return k - e - 1;
        case 'e':
        case 'E':
            return k - 1;
        default:
            return k == 1 ? 0 : k;
    }
}

// A count's text of k digits against the form, as numbers: R - F in units, and its
// read-back, made only on demand.
struct trial {
    const rt_digits& f;
    int k;
    std::uint64_t head;  // the first k digits as a whole number (0 <= k < 16)
    std::uint64_t dist;  // |R - F|
    bool up;             // the last digit kept went up: R > F

    trial(const rt_digits& form, int digits) : f(form), k(digits) { measure(); }
    void measure() {
        up = false;
        head = 0;
        if (k >= DIGITS) {  // digits beyond the 16th are written as 0: R is F
            dist = 0;
        } else if (k < 0) {  // every digit lies behind the decimals shown: R is 0
            dist = f.m;
        } else {
            std::uint64_t scale = TEN[DIGITS - k];
            head = ndec_divpow10(f.m, DIGITS - k);
            std::uint64_t tail = f.m - head * scale;
            up = 2 * tail >= scale;  // the next digit is 5 or more
            dist = up ? scale - tail : tail;
        }
    }
    void step() {
        ++k;
        measure();
    }
    // The count's digits, for the writer: valid for 0 <= k < 16.
    int answer(char letter, ndec_kept* kept) const {
        if (kept && k >= 0 && k < DIGITS) *kept = ndec_kept{k, head + (up ? 1 : 0)};
        return count_showing(letter, f.e, k);
    }
    double readback(bool neg) const {
        if (k >= DIGITS) return rt_decimal(f.m, f.e - (DIGITS - 1), neg);
        if (k < 0) return neg ? -0.0 : 0.0;
        return rt_decimal(head + (up ? 1 : 0), f.e - k + 1, neg);
    }
};

// Whether the trial's text reads back within NDEC_EPS of v: the read-back and the
// difference are floating-point arithmetic, made in the library's own modes.
bool reads_back(double v, const trial& t, bool neg) {
    rt_fpcall fp;
    double d = v - t.readback(neg);  // both finite
    rt_fpsettle(&d);
    return rt_dmag(d) < rt_dbits(NDEC_EPS);
}

int ndec_double(const rt_digits& f, bool neg, double v, char letter, ndec_kept* kept) {
    std::uint64_t tol = f.e <= TOL_EXP ? TEN[TOL_EXP - f.e] : 0;
    int first = digits_shown(letter, f.e, 0);
    int last = digits_shown(letter, f.e, NDEC_TRIALS - 1);
    // At K digits the dropped ones end at the tolerance's place (or at the last digit,
    // where the tolerance is below a unit). Fewer digits than K - 1 come within the
    // tolerance only where the dropped digits down to that place are all 0 or all 9: the
    // trials start at the run of them in front of it.
    int K = DIGITS - std::max(TOL_EXP - f.e, 0);
    if (f.e < TOL_EXP) {
        // A form that ends in a run of z >= 7 - e zeros, k = 16 - z digits before it: the
        // text of every count showing fewer than k digits drops a part of the form whose
        // last digit other than 0 stands at the run's place, so it lies at least 10^z
        // units from it, beyond the tolerance 10^(6 - e) and the margin; one showing k or
        // more drops zeros alone and is the form, within the tolerance less the margin
        // (10 units or more). The answer is the first count that shows k digits; the
        // trials below find the same.
        int z = ndec_zeros(f.m);
        if (z >= TOL_EXP + 1 - f.e) {
            int n = std::max(count_showing(letter, f.e, DIGITS - z), 0);
            if (n >= NDEC_TRIALS) return NDEC_MAX;
            if (kept) {
                int k = digits_shown(letter, f.e, n);
                *kept = ndec_kept{k, ndec_divpow10(f.m, DIGITS - k)};
            }
            return n;
        }
    }
    if (K >= 2) {
        // The first K - 1 digits; a run of 9s at their end is counted as the run of 0s
        // that adding 1 makes of it.
        std::uint64_t h = ndec_divpow10(f.m, DIGITS - (K - 1));
        if (h % 10 == 9) ++h;
        int j = K - 1 - ndec_zeros(h);
        if (j > last) return NDEC_MAX;
        first = std::max(first, j);
    }
    trial t(f, first);
    for (;;) {
        if (t.dist + NDEC_MARGIN <= tol) return t.answer(letter, kept);
        if (t.dist < tol + NDEC_MARGIN && reads_back(v, t, neg)) return t.answer(letter, kept);
        // From 16 digits on every text holds the whole form: the same read-back.
        if (t.k >= DIGITS || t.k == last) return NDEC_MAX;
        // At K digits the dropped ones lie below the tolerance's place: at most half of it.
        if (t.k + 1 == K && tol >= 2 * NDEC_MARGIN) return count_showing(letter, f.e, K);
        t.step();
    }
}

// A single compares as a single: the read-back is rounded to one, which is accepted when
// within NDEC_EPS of the value. Those read-backs lie between two rounding boundaries.
struct window {
    double below, above;  // the boundaries' distances from the magnitude
};

bool accepted(double a, float g) {
    return std::isless(std::fabs(a - static_cast<double>(g)), NDEC_EPS);
}
float up1(float g) {  // the next single above a finite g >= 0
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(g) + 1);
}
float down1(float g) {  // the next single below g > 0
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(g) - 1);
}

window single_window(double a) {
    window w;
    float hi = static_cast<float>(a + NDEC_EPS);
    while (!accepted(a, hi))
        hi = down1(hi);
    while (hi < FLT_MAX && accepted(a, up1(hi)))
        hi = up1(hi);
    // Above the largest single, read-backs from the float range's end are refused.
    double top = hi < FLT_MAX ? (static_cast<double>(hi) + up1(hi)) / 2 : 0x1.ffffffp127;
    w.above = top - a;
    if (accepted(a, 0.0f)) {
        w.below = INFINITY;  // every read-back from zero up is near enough
        return w;
    }
    float lo = static_cast<float>(a - NDEC_EPS);
    while (!accepted(a, lo))
        lo = up1(lo);
    while (accepted(a, down1(lo)))
        lo = down1(lo);
    w.below = a - (static_cast<double>(lo) + down1(lo)) / 2;
    return w;
}

int ndec_single(const rt_digits& f, bool neg, double v, char letter, ndec_kept* kept) {
    rt_fpcall fp;  // the windows and read-backs are floating-point arithmetic
    double a = std::fabs(v);
    window w = single_window(a);
    double unit = UNIT[f.e - (DIGITS - 1) - UNIT_MIN_EXP];
    // Covers the 1.61 units, the rounding of dist * unit and of the window.
    double margin = 6 * unit;
    int last = digits_shown(letter, f.e, NDEC_TRIALS - 1);
    for (trial t(f, digits_shown(letter, f.e, 0));; t.step()) {
        double s = static_cast<double>(t.dist) * unit;  // R - F, as R - a
        if (!t.up) s = -s;
        if (s > margin - w.below && s < w.above - margin) return t.answer(letter, kept);
        if (s < w.above + margin && s > -w.below - margin) {
            double b = t.readback(neg);
            // A text beyond the float range reads back as no single.
            if (!rt_beyond_float(b) && accepted(v, static_cast<float>(b)))
                return t.answer(letter, kept);
        }
        if (t.k >= DIGITS || t.k == last) return NDEC_MAX;
    }
}

}  // namespace

bool ndec_integer(double v, std::uint64_t* w) {
    constexpr std::uint64_t TEN16 = 10000000000000000;
    rt_dsig s = rt_dsplit(rt_dbits(v));
    if (s.exp >= 0) {
        *w = s.exp < 11 ? s.sig << s.exp : TEN16;  // sig < 2^53
        return *w < TEN16;
    }
    if (s.exp <= -64) {
        *w = 0;
        return s.sig == 0;
    }
    int drop = -s.exp;
    *w = s.sig >> drop;
    return (s.sig & ((std::uint64_t{1} << drop) - 1)) == 0 && *w < TEN16;
}

bool ndec_whole(double v) {
    std::uint64_t w;
    return ndec_integer(v, &w);
}

int ndec_form(double v, const rt_digits& f, bool neg, char letter, bool single, ndec_kept* kept) {
    bool fixed = letter == 'f' || letter == 'F';
    if (f.m == 0 || f.e <= TINY_EXP) return 0;
    // Under f a whole part with its sign of NDEC_WHOLE_MAX characters or more (1e79 and
    // above) gets NDEC_MAX, though its text without decimals would read back exactly.
    if (fixed && f.e + 1 + neg >= NDEC_WHOLE_MAX) return NDEC_MAX;
    return single ? ndec_single(f, neg, v, letter, kept) : ndec_double(f, neg, v, letter, kept);
}

int prompt_c::ndec(const void* value, const char* fmt) {
    rt_fpentry fp;
    fmt_code f = fmt_read(fmt);
    fmt_report(f);
    return ndec_code(value, f, f.code);
}

int ndec_code(const void* value, const fmt_code& f, std::int8_t code) {
    if (!f.conv || !value) return 0;  // nothing is read
    bool single = code == CF_FLOAT;
    double v =
        single ? rt_widen(*static_cast<const float*>(value)) : *static_cast<const double*>(value);
    if (!rt_isfinite(v)) return NDEC_MAX;  // no text reads back as these
    char letter = *f.conv;
    if ((letter == 'f' || letter == 'F') && ndec_whole(v)) return 0;  // no trial
    rt_digits form;
    rt_todigits(v, &form);
    return ndec_form(v, form, rt_dsign(v) && rt_dmag(v) != 0, letter, single);
}
