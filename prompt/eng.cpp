// Engineering notation: a mantissa with the fewest decimals, E, and an exponent that is
// a multiple of three (12345.678 as 12.345678 E3, 0.000123 as 123 E-6).
//
// The mantissa is defined by the common logarithm, floor and power: the exponent is
// floor(log10(a)), the mantissa a * pow(10, -exponent) formed in the extended format and
// stored as the value's type, then normalised by tens. The floor is read from the
// value's binary exponent, which leaves two whole numbers, and a table of the steps of
// the rounded logarithm next to each power of ten decides between them; the powers come
// from a table as well (engten.h, written by tools/engten.py). Neither needs the value's
// decimal digits: only the mantissa's are made.
#include "prompt/eng.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "prompt/divpow10.h"
#include "prompt/engten.h"
#include "prompt/group.h"
#include "prompt/ndec.h"
#include "prompt/prompt.h"
#include "prompt/vprval.h"
#include "runtime/fmt/format.h"
#include "runtime/fp/fpenv.h"
#include "runtime/io/chars.h"
#include "runtime/num/digits8.h"
#include "runtime/num/fpbits.h"
#include "runtime/num/pow10.h"
#include "runtime/num/realtext.h"
#include "runtime/num/wide.h"
#include "runtime/num/xreal.h"

namespace {

// Lifts every denormal double into the normal range; a multiple of three, so that the
// normalised exponent stays one when the lift is taken off again.
constexpr double DENORMAL_SCALE = 1e18;
constexpr int DENORMAL_DIGITS = 18;
static_assert(DENORMAL_DIGITS % 3 == 0);

// The binary exponents of the normal doubles: the step above the floor that each gives
// is in the table.
constexpr int BIN_MIN = 1 - RT_DBL_BIAS;
constexpr int BIN_MAX = RT_DBL_EMAX - 1 - RT_DBL_BIAS;
static_assert(rt_log10pow2(BIN_MIN) + 1 >= ENG_TEN_MIN && rt_log10pow2(BIN_MAX) + 1 <= ENG_TEN_MAX);

// Added to a floor (ENG_TEN_MIN - 1 or more) so that its remainder by three is taken of
// a number at or above zero: a multiple of three itself.
constexpr int NORM_OFFSET = 3 * 103;
static_assert(ENG_TEN_MIN - 1 + NORM_OFFSET >= 0);

// The floor of the common logarithm of a positive normal double a, as the stage takes it:
// 2^b <= a < 2^(b + 1) puts the logarithm at q or more and below q + 1.302, for
// q = floor(b log10 2), so its floor is q, or q + 1 from the step near 10^(q + 1) on.
// The ten of either candidate, 10^-q and 10^-(q + 1), is read with the step, before the
// comparison settles which, off the path from a to the product: into *ten, the one of
// the floor returned. Both lie in the table:
static_assert(-(rt_log10pow2(BIN_MAX) + 1) >= ENG_TEN_MIN && -rt_log10pow2(BIN_MIN) <= ENG_TEN_MAX);
int floor_log10(double a, double* ten) {
    int q = rt_log10pow2(rt_dfield(rt_dbits(a)) - RT_DBL_BIAS);
    double t0 = eng_ten(-q), t1 = eng_ten(-q - 1);
    bool up = rt_dbits(a) >= rt_dbits(eng_log_step(q + 1));
    *ten = up ? t1 : t0;
    return q + static_cast<int>(up);
}

// A positive normal value of P significant bits (53 for a double, 24 for a float) as
// sig * 2^exp, 2^(P - 1) <= sig < 2^P.
struct mant {
    std::uint64_t sig;
    int exp;
};

// m * 10, the product of m's own type: rounded to P bits, to nearest with ties to even,
// in integers. sig * 10 lies in [5 * 2^P, 10 * 2^P): P + 3 bits, or P + 4 from 8 * 2^P
// on, so the bits dropped are 3 or 4 with no branch; a carry out of P bits (all ones
// rounded up) leaves 2^P, which is 2^(P - 1) one place up. m lies between 0.1 and 1000
// here, far from both ends of the range.
template <int P>
mant times10(mant m) {
    std::uint64_t x = m.sig * 10;
    auto drop = static_cast<int>(3 + (x >> (P + 3)));
    std::uint64_t q = x >> drop, rest = x & ((1ull << drop) - 1), half = 1ull << (drop - 1);
    q += static_cast<std::uint64_t>(rest > half) | (static_cast<std::uint64_t>(rest == half) & q);
    std::uint64_t carry = q >> P;
    return {q >> carry, m.exp + drop + static_cast<int>(carry)};
}

// m as a double.
template <int P>
double mant_double(mant m) {
    return rt_djoin(false, m.sig << (RT_DBL_FRAC + 1 - P), m.exp - (RT_DBL_FRAC + 1 - P));
}

// The product of step 4 and its normalising of step 5 for a positive normal a (v's type
// when single) whose floor is e and ten 10^-e: the mantissa, its exponent into *e.
template <int P>
mant normalised(double a, double ten, int* e) {
    mant m;
    if (rt_dfield(rt_dbits(ten)) != 0) {
        // Both normal, and the product in range: a lies at or above the step of 10^e,
        // within a few thousand doubles of 10^e, and below that of 10^(e + 1), the ten
        // within half a unit of 10^-e, so the product is within a few units in the last
        // place of [1, 10], a normal double and float. The core is then the whole of
        // rt_xmuldq and rt_xmulfq, without their checks of the operands and the range.
        m.exp = rt_xmulsig<P>(rt_dbits(a), rt_dbits(ten), &m.sig) - (P - 1);
    } else {
        // 10^-308 is a denormal, the ten of the doubles from 10^308 on (a float stops
        // below 10^39): the general product, normal and exact in P bits.
        constexpr int DROP = RT_DBL_FRAC + 1 - P;
        double d = P == RT_DBL_FRAC + 1 ? rt_xmuld(a, ten) : rt_widen(rt_xmulf(a, ten));
        rt_dsig s = rt_dsplit(rt_dbits(d));
        m = {s.sig >> DROP, s.exp + DROP};
    }
    // Step 5: normalise by tens, each step rounded to v's type, while the exponent is not
    // a multiple of three or the mantissa is below 1. The product lies within a few units
    // in its last place of [1, 10] (below 1 where a lies just under 10^e, at or above its
    // log step), so one step lifts it to 1 or more: the loop takes r = e mod 3 steps, or
    // 3 where r is 0 and the product is below 1. Counted on r alone, the loop's branch
    // depends on the exponent, known early, not on the product.
    int r = (*e + NORM_OFFSET) % 3;
    mant n = m;
    for (int i = 0; i < r; ++i)
        n = times10<P>(n);
    *e -= r;
    if (n.exp + (P - 1) < 0) {  // below 1, so r is 0: three steps
        n = times10<P>(times10<P>(times10<P>(n)));
        *e -= 3;
    }
    return n;
}

// The 16-digit form of the normalised mantissa m (1 <= m < 10^4, P bits): m times
// 10^(15 - e) for its decimal exponent e, found exactly as a whole number of units of
// the last digit and a fraction, rounded to the nearest, ties to even.
template <int P>
void mantissa_form(mant m, rt_digits* out) {
    constexpr std::uint64_t TEN[] = {1000000000000000, 100000000000000, 10000000000000,
                                     1000000000000};
    constexpr std::uint64_t FORM_ONE = TEN[0];
    std::uint64_t bits = rt_dbits(mant_double<P>(m));  // positive: the bits order as the values
    int e = (bits >= rt_dbits(10.0)) + (bits >= rt_dbits(100.0)) + (bits >= rt_dbits(1000.0));
    // m = sig * 2^-frac; from 1 <= m < 2^14, frac is 39 to 52 for 53 bits, 10 to 23 for 24.
    int frac = -m.exp;
    rt_u128 x = rt_mul64(m.sig, TEN[e]);
    std::uint64_t units = rt_shr128(x, frac).lo;
    std::uint64_t rest = x.lo & ((1ull << frac) - 1);
    std::uint64_t half = 1ull << (frac - 1);
    units += static_cast<std::uint64_t>(rest > half) |
             (static_cast<std::uint64_t>(rest == half) & units);
    if (units == 10 * FORM_ONE) {  // 9.9999999999999999 and the like round to 10
        units = FORM_ONE;
        ++e;
    }
    out->e = e;
    out->m = units;
}

// The signed mantissa of a finite v (a double, or a float widened when single) with its
// form, and the exponent. Computed from the bits and in integers alone, so that the
// host's floating-point modes change nothing.
template <int P>
double split(double v, int* exponent, rt_digits* mform) {
    // Steps 1 and 2: v as its own type, and its magnitude.
    double a = rt_dofbits(rt_dmag(v));
    if (rt_dmag(v) == 0) {  // zero shows as 0 E0, with no logarithm
        *exponent = 0;
        rt_todigits(0.0, mform);
        return 0;
    }
    int lift = 0;
    if (rt_dfield(rt_dbits(a)) == 0) {
        // A denormal double has no usable power of ten: scale it first. (A float widened
        // is never one.)
        a = rt_xmuld(a, DENORMAL_SCALE);
        lift = DENORMAL_DIGITS;
    }
    // Step 3: the exponent, floor of the common logarithm.
    double ten;
    int e = floor_log10(a, &ten);
    // Steps 4 and 5: the mantissa product in the extended format, stored as v's type,
    // and normalised.
    mant n = normalised<P>(a, ten, &e);
    mantissa_form<P>(n, mform);
    *exponent = e - lift;
    // Step 6: the sign.
    double m = mant_double<P>(n);
    return rt_dsign(v) ? rt_dofbits(rt_dbits(m) | RT_DBL_SIGN) : m;
}

// Whether the mantissa m (zero, or 1 <= |m| < 10^4) is a whole number, the case in which
// ndec takes no trial (ndec_whole: a whole number below 10^16): its bits below the
// binary point, 39 to 52 of them, are all zero.
bool mantissa_whole(double m) {
    std::uint64_t bits = rt_dmag(m);
    if (bits == 0) return true;
    int point = RT_DBL_FRAC - (rt_dfield(bits) - RT_DBL_BIAS);  // bits below the point
    return (bits & ((1ull << point) - 1)) == 0;
}

// The count that the form of a double mantissa decides alone, in units of its last
// digit (10^(e - 15) at its exponent e, 0 to 3). The tolerance NDEC_EPS is T = 10^(6 - e)
// units (above 1e-9 by far less than a unit), and t, the form's digits behind the 8th
// decimal, lies below 10T. The text of any count n <= 8 is a multiple of 10^-8, so it
// lies at least D = min(t, 10T - t) from the form; the form lies within half a unit of
// m, and a text's read-back within 0.91 of a unit of the text (half a double's spacing
// below 10^4), so every such read-back lies more than D - 1.5 from m. Where D >= T + 2
// that is at least NDEC_EPS, and the difference, rounded, is too (NDEC_EPS is a double):
// no count up to 8 reads back. The text of 9 decimals lies within T / 2 of the form, its
// read-back within T / 2 + 1.5 < T of m, and reads back: the count is 9. Otherwise -1,
// and ndec's trials decide. Random mantissas are decided here four times in five.
constexpr int MANTISSA_DEC = 9;
constexpr std::uint64_t MANTISSA_MARGIN = 2;
static_assert(MANTISSA_DEC == 9 && RT_DIGITS == 16);

int mantissa_decided(const rt_digits& f) {
    int drop = RT_DIGITS - (f.e + 1 + 8);  // the digits behind the 8th decimal
    std::uint64_t scale = NDEC_TEN[drop], tol = NDEC_TEN[drop - 1];
    std::uint64_t t = f.m - ndec_divpow10(f.m, drop) * scale;
    bool far = t >= tol + MANTISSA_MARGIN && t <= scale - tol - MANTISSA_MARGIN;
    return far ? MANTISSA_DEC : -1;
}

inline int decimals(double m, const rt_digits& form, bool neg, bool single, ndec_kept* kept) {
    if (mantissa_whole(m)) return 0;
    if (!single) {
        int dec = mantissa_decided(form);
        if (dec >= 0) return dec;
    }
    return ndec_form(m, form, neg, 'f', single, kept);
}

}  // namespace

int eng_decimals(double m, const rt_digits& form, bool neg, bool single, ndec_kept* kept) {
    return decimals(m, form, neg, single, kept);
}

// The digits the count keeps: the form's first k (ndec's kept digits where its accepted
// trial holds them), rounded, then laid out. A whole part below 1000 has no comma: it is
// written as three characters from one word, its leading zeros shifted out, and the
// decimals as nine; the characters past the length kept are overwritten by what follows
// (text has room for them: VPR_WORK). A whole part of four digits, and a count of 10, go
// to the grouping writer.
constexpr int LAYOUT_DEC_MAX = 9;
char* eng_layout(char* out, const rt_digits& f, bool neg, int dec, const ndec_kept& kept) {
    if (f.m == 0) {
        *out = '0';
        return out + 1;
    }
    int k = f.e + 1 + dec;
    std::uint64_t head = kept.head;
    if (kept.k != k) {
        // Half away from zero on the next digit, with its carry (group_fixed's rounding).
        int j = RT_DIGITS - k;
        head = ndec_divpow10(f.m, j);
        head += static_cast<std::uint64_t>(2 * (f.m - head * NDEC_TEN[j]) >= NDEC_TEN[j]);
    }
    std::uint64_t whole = dec == 0 ? head : ndec_divpow10(head, dec);
    if (whole >= 1000 || dec > LAYOUT_DEC_MAX) return group_kept(out, head, k, neg, dec);
    *out = '-';
    out += neg;
    // The three digits in one word, the first in its low byte, shifted past the leading
    // zeros.
    const char* pair = &RT_PAIRS[2 * (whole % 100)];
    auto three = static_cast<std::uint32_t>('0' + whole / 100) |
                 static_cast<std::uint32_t>(static_cast<unsigned char>(pair[0])) << 8 |
                 static_cast<std::uint32_t>(static_cast<unsigned char>(pair[1])) << 16;
    int len = 1 + (whole >= 10) + (whole >= 100);  // whole >= 1: so is the mantissa
    three >>= 8 * (3 - len);
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<char>(three >> (8 * i));
    out += len;
    if (dec == 0) return out;
    *out++ = '.';
    std::uint64_t nine = (head - whole * NDEC_TEN[dec]) * NDEC_TEN[LAYOUT_DEC_MAX - dec];
    rt_digits8(out, static_cast<std::uint32_t>(nine / 10));
    out[8] = static_cast<char>('0' + nine % 10);
    return out + dec;
}

double eng_split(double v, bool single, int* exponent, rt_digits* form) {
    return single ? split<RT_FLT_FRAC + 1>(v, exponent, form)
                  : split<RT_DBL_FRAC + 1>(v, exponent, form);
}

std::size_t eng_render(const vpr_val& x, char* text) {
    bool single = x.code == CF_FLOAT;
    int exponent;
    rt_digits form;
    double m = eng_split(x.v.d, single, &exponent, &form);
    bool neg = rt_dsign(m) && rt_dmag(m) != 0;

    // Step 7: the fewest decimals of the mantissa, under f.
    ndec_kept kept;
    int dec = decimals(m, form, neg, single, &kept);

    // Step 8: the rest, what follows the conversion letter, behind the first '%' if any;
    // cut so that the engineering format "%.<dec>[l]f E%-d<rest>" fits the format buffer.
    const char* rest = x.f.rest;
    std::size_t rn = vpr_restkept(rest, vpr_realhead(dec, !single) + (sizeof " E%-d" - 1));

    // Steps 9 and 10: the mantissa in fixed notation, grouped, " E", the exponent, the rest.
    // Its form's exponent is 0 to 3, so it keeps 1 to 14 digits. A mantissa of four whole
    // digits is 1000 or a few units in the last place above (the product of step 4 is at
    // most 10 give or take two roundings, times 100): zeros from its 5th to its 15th digit,
    // so no carry lengthens it to five.
    // The digits from ndec's accepted trial where it holds the count's: one pass over the
    // mantissa's form.
    char* end = eng_layout(text, form, neg, dec, kept);
    *end++ = ' ';
    *end++ = 'E';
    end = rt_itoa(end, exponent);
    std::size_t n = static_cast<std::size_t>(end - text);
    if (x.f.percent) {
        // A format code of its own: "%%" in the rest is one '%', and a directive there
        // has no value left and stands as it is.
        char tail[VPR_FORM];
        std::memcpy(tail, rest, rn);
        tail[rn] = 0;
        return n + rt_snprintf(end, VPR_WORK - n, tail);
    }
    for (std::size_t i = 0; i < rn; ++i)
        end[i] = rest[i];
    end[rn] = 0;
    return n + rn;
}
