// Engineering notation: a mantissa with the fewest decimals, E, and an exponent that is
// a multiple of three (12345.678 as 12.345678 E3, 0.000123 as 123 E-6).
//
// The mantissa is defined by the common logarithm, floor and power: the exponent is
// floor(log10(a)), the mantissa a * pow(10, -exponent) formed in the extended format and
// stored as the value's type, then normalised by tens. The floor is read from the
// value's 16-digit form, which gives the same whole number except next to a power of
// ten, and the power comes from a table of rt_pow's own results.
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "prompt/pow10.h"
#include "prompt/prompt.h"
#include "prompt/stages.h"
#include "runtime/format.h"
#include "runtime/fpenv.h"
#include "runtime/realtext.h"
#include "runtime/rtmath.h"

namespace {

// Lifts every denormal double into the normal range; a multiple of three, so that the
// normalised exponent stays one when the lift is taken off again.
constexpr long double DENORMAL_SCALE = 1e18L;
constexpr int DENORMAL_DIGITS = 18;
static_assert(DENORMAL_DIGITS % 3 == 0);

constexpr std::uint64_t FORM_ONE = 1000000000000000;  // the form's whole number for 1.000...
// Within these many units of a power of ten (a relative 1e-9) the logarithm may round
// to the power's exponent from either side; farther off, its floor is the form's exponent
// with room to spare for any error of log10 near 1 ulp.
constexpr std::uint64_t NEAR_ABOVE = 1000000;
constexpr std::uint64_t NEAR_BELOW = 10000000;

// The floor of the common logarithm of a normal double a whose 16-digit form is f.
int floor_log10(double a, const rt_form& f) {
    if (f.m > FORM_ONE + NEAR_ABOVE && f.m < 10 * FORM_ONE - NEAR_BELOW) return f.e;
    // Powers of ten as rt_pow gives them: the logarithm is exactly the exponent.
    if (f.m == FORM_ONE && f.e > ENG_TEN_MIN && eng_ten(f.e) == a) return f.e;
    return static_cast<int>(rt_toint64(rt_floor(rt_log10(a))));
}

// The 16-digit form of the mantissa m, at the decimal exponent shift below that of the
// value, whose form is of. m's digits are those of the value, give or take a few units
// of the last digit that the rounding of the product and of the normalising steps added:
// m * 10^(15 - e) against the value's digits, in the extended format, tells how many
// within 0.001 units, and m's own form is the nearest whole number of units.
void mantissa_form(double m, const rt_form& of, int shift, rt_form* out) {
    constexpr long double SCALE[] = {1e15L, 1e14L, 1e13L, 1e12L};  // exact
    constexpr long double MOST = 64;                               // units of difference looked at
    int e = of.e - shift;
    if (e >= 0 && e <= 3) {
        long double r = static_cast<long double>(m) * SCALE[e] - static_cast<long double>(of.m);
        if (r > -MOST && r < MOST) {
            // Rounded through a double: an extended value's own conversion to an integer
            // switches the x87 rounding mode twice.
            double near = static_cast<double>(r);
            auto step = static_cast<std::int64_t>(near < 0 ? near - 0.5 : near + 0.5);
            long double off = r - static_cast<long double>(step);
            std::uint64_t units = of.m + static_cast<std::uint64_t>(step);
            // Away from a half unit, and within the decade; just below 1.000... the units
            // are ten times finer.
            bool inside =
                units > FORM_ONE ? units < 10 * FORM_ONE : units == FORM_ONE && off > -0.04L;
            if (off > -0.49L && off < 0.49L && inside) {
                *out = of;
                out->e = e;
                out->m = units;
                // The step added to the digits, with its carry or borrow.
                for (int i = RT_FORM_DIGITS - 1; step != 0; --i) {
                    std::int64_t d = out->d[i] - '0' + step;
                    step = d >= 0 ? d / 10 : -((9 - d) / 10);
                    out->d[i] = static_cast<char>('0' + (d - 10 * step));
                }
                return;
            }
        }
    }
    rt_formof(m, out);
}

// The signed mantissa of a finite v of the type T (float or double) with its form, and
// the exponent; vform is the form of v's magnitude.
template <typename T>
T split(T v, const rt_form& vform, int* exponent, rt_form* mform) {
    // Steps 1 and 2: v as its own type, and its magnitude.
    T a = v >= 0 ? v : -v;
    const rt_form* af = &vform;
    rt_form lifted;
    int lift = 0;
    double wide = static_cast<double>(a);
    if (a != 0 && wide < DBL_MIN) {
        // A denormal double has no usable power of ten: scale it first.
        wide = static_cast<double>(static_cast<long double>(wide) * DENORMAL_SCALE);
        a = static_cast<T>(wide);
        lift = DENORMAL_DIGITS;
        rt_formof(wide, &lifted);
        af = &lifted;
    }
    if (a == 0) {  // zero shows as 0 E0, with no logarithm
        *exponent = 0;
        rt_formof(0.0, mform);
        return 0;
    }
    // Step 3: the exponent, floor of the common logarithm.
    int e = floor_log10(wide, *af);
    // Step 4: the mantissa product in the extended format, stored as T.
    T m = static_cast<T>(static_cast<long double>(a) * eng_ten(-e));
    // Step 5: normalise to a multiple of three, divisibility tested first.
    while (e % 3 != 0 || m < 1) {
        m = static_cast<T>(m * 10);
        --e;
    }
    mantissa_form(static_cast<double>(m), *af, e, mform);
    *exponent = e - lift;
    // Step 6: the sign.
    int sign = v > 0 ? 1 : v < 0 ? -1 : 0;
    return static_cast<T>(sign * m);
}

}  // namespace

std::size_t vpr_eng(vpr_val* x, const char* fmt, char* text) {
    bool single = x->code == CF_FLOAT;
    const rt_form& vform = vpr_form(x);
    vpr_val mant = *x;
    int exponent;
    if (single)
        mant.v.d = split(static_cast<float>(x->v.d), vform, &exponent, &mant.form);
    else
        mant.v.d = split(x->v.d, vform, &exponent, &mant.form);
    mant.neg = mant.v.d < 0;
    mant.formed = true;

    // Step 7: the fewest decimals of the mantissa, under f.
    mant.conv = "f";
    int dec = ndec_of(&mant);

    // Step 8: the rest, what follows the conversion letter, behind the first '%' if any;
    // cut so that the engineering format "%.<dec>[l]f E%-d<rest>" fits the format buffer.
    const char* pct = std::strchr(fmt, '%');
    const char* letter = realletter(pct ? pct : fmt);
    const char* rest = letter ? letter + 1 : "";
    std::size_t head = 4 + (dec >= 10) + !single + 5;  // "%.", dec, l, "f", " E%-d"
    std::size_t rn = strnlen(rest, VPR_FORM - 1 - head);

    // Steps 9 and 10: the mantissa in fixed notation, " E", the exponent, the rest.
    rt_num num;
    rt_realform(&num, mant.form, mant.neg,
                rt_realspec{'f', false, static_cast<std::uint64_t>(dec)});
    std::size_t n = 0;
    if (num.sign) text[n++] = num.sign;
    for (int i = 0; i < num.count; ++i) {
        std::memcpy(text + n, num.piece[i].s, num.piece[i].n);
        n += num.piece[i].n;
        std::memset(text + n, '0', static_cast<std::size_t>(num.piece[i].zeros));
        n += static_cast<std::size_t>(num.piece[i].zeros);
    }
    text[n++] = ' ';
    text[n++] = 'E';
    n = static_cast<std::size_t>(std::to_chars(text + n, text + VPR_WORK, exponent).ptr - text);
    if (pct) {
        // A format code of its own: "%%" in the rest is one '%', and a directive there
        // has no value left and stands as it is.
        char tail[VPR_FORM];
        std::memcpy(tail, rest, rn);
        tail[rn] = 0;
        return n + rt_snprintf(text + n, VPR_WORK - n, tail);
    }
    std::memcpy(text + n, rest, rn);
    text[n + rn] = 0;
    return n + rn;
}
