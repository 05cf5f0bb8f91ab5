// The value display: one value of any kind behind its label; reals with the fewest
// decimals, in engineering notation when they hold an exponent; numbers grouped.
//
// The first rendering is the same for every format code: the conversion that takes the
// value is read, what the binary exponent alone decides is decided, the number is laid
// out (by the number's own writers when nothing around it can change it, else as a
// field, fitted), the texts around it go in front and behind, and one decision sends a
// finite real to engineering notation. The line is then laid out where it goes.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "prompt/eng.h"
#include "prompt/field.h"
#include "prompt/group.h"
#include "prompt/ndec.h"
#include "prompt/prompt.h"
#include "prompt/vpr_internal.h"
#include "prompt/vprval.h"
#include "runtime/fmt/format.h"
#include "runtime/fp/fpenv.h"
#include "runtime/io/console.h"
#include "runtime/num/fpbits.h"
#include "runtime/num/pow10.h"
#include "runtime/num/realtext.h"

namespace {

// The conversion that takes a display's value. A real's code without '%' is shown as the
// real format "%.<ndec>[l]<letter><rest>" renders it, built from its letter (the first of
// "eEfFgG") with the fewest decimals as its precision, the rest cut so that the format
// fits the format buffer; the format is never built. Any other code is a format: the code
// itself when it holds a '%', else '%' and it, cut to the format buffer, and its
// conversion is the one that takes the value there.
struct conversion {
    char letter;
    bool fewest;  // a real's code without '%': the precision is the fewest decimals
    // A real's conversion at the front of its format, without flags or width, of at most
    // NDEC_MAX decimals (every fewest one): nothing around the number can change it, so
    // the number's own writers lay it out; its precision, as the format gives it (6 when
    // none), in prec when it is not the fewest.
    bool plain;
    std::uint64_t prec;
    const char* rest;  // the text behind the letter, not yet rendered
    rt_convat at;      // where it stands in the format, when it is not the fewest
};

// Appends s to the text in buf of size bytes, cut to what fits.
void append_cut(char* buf, std::size_t size, const char* s) {
    std::size_t n = std::strlen(buf);
    std::size_t t = std::strlen(s);
    if (n + t + 1 > size) t = size - n - 1;
    std::memcpy(buf + n, s, t);
    buf[n + t] = 0;
}

// The conversion of x, with its format in form (VPR_FORM bytes) when it has one; false
// when no conversion of the format takes the value.
bool conversion_of(const vpr_val& x, char* form, conversion* c) {
    if (vpr_isreal(x.code) && !x.f.percent) {
        c->letter = *x.f.conv;
        c->fewest = true;
        c->plain = true;
        c->rest = x.f.conv + 1;
        return true;
    }
    form[0] = 0;
    if (!x.f.percent) append_cut(form, VPR_FORM, "%");
    append_cut(form, VPR_FORM, x.f.text);
    if (!rt_findconv(form, x.v, &c->at)) return false;
    const rt_convat& d = c->at;
    c->letter = *d.conv;
    c->fewest = false;
    c->prec = d.hasprec ? d.p : 6;
    c->plain = vpr_isreal(x.code) && d.pct == form && d.width == d.pct + 1 && d.w == 0 &&
               c->prec <= NDEC_MAX;
    c->rest = d.conv + 1;
    return true;
}

// Engineering notation, its mantissa grouped; only a rest with many characters can make
// it outgrow the text, and that rest is cut.
std::size_t engineering(vpr_val* x, char* text) {
    std::size_t n = eng_render(*x, text);
    if (n >= VPR_TEXT) text[n = VPR_TEXT - 1] = 0;
    return n;
}

// The bound q of the decimal exponent of a finite v from its bits, the exponent being q
// or q + 1: 0 for zero, a denormal's as the least normal's.
int exponent_bound(double v) {
    if (rt_dmag(v) == 0) return 0;
    return rt_log10pow2(std::max(rt_dfield(rt_dmag(v)), 1) - RT_DBL_BIAS);
}

// Under f, the least magnitudes whose grouped whole part is too long for the text: a form's
// exponent of 30 (31 digits and 10 commas) without a sign, of 29 (30 digits, 9 commas and
// the minus) with one. Rounding to 16 digits is monotone, so the exponent reaches 30 from
// the least double at or above 9.9999999999999995e29, the point half way below 10^30,
// and 29 from the least at or above 9.9999999999999995e28: one comparison of the bits.
constexpr std::uint64_t WHOLE_TOO_LONG[2] = {rt_dbits(0x1.93e5939a08ceap+99),   // 1e30
                                             rt_dbits(0x1.431e0fae6d722p+96)};  // 1e29 and up
static_assert(VPR_TEXT == 40);  // the exponents above are this text's

// Whether the finite real x goes to engineering notation under the conversion c whatever
// its decimals and whatever stands around the number, as its exponent alone decides:
// - e and E: every value renders with its exponent letter, which the stage replaces;
// - g and G at the fewest decimals: the exponent lies beyond the reach of every count, at
//   least NDEC_MAX (the most digits a count shows) or below -5 (the rounding to a count's
//   digits raises the exponent by one at most); the bound decides, so such a value is
//   never reduced to its 16 digits, and a value it leaves undecided is laid out, which
//   finds the same; under a format's own precision the layout decides;
// - f and F: the grouped whole part alone, which neither the rounding nor the decimals
//   can shorten, and which a flag's sign or the texts around only lengthen, is too long
//   for the text: by the magnitude's bits against the least that makes it so, never by
//   the value's own digits.
bool eng_by_exponent(const vpr_val& x, const conversion& c) {
    switch (c.letter) {
        case 'e':
        case 'E':
            return true;
        case 'g':
        case 'G': {
            if (!c.fewest) return false;
            int q = exponent_bound(x.v.d);
            return q >= NDEC_MAX || q + 1 < -5;
        }
        default:
            return rt_dmag(x.v.d) >= WHOLE_TOO_LONG[x.neg];
    }
}

// At the fewest decimals under f and F, whether the finite real x shows as "0" (or "-0")
// by its binary exponent alone: a magnitude below 2^-30 (9.3e-10) lies below NDEC_EPS and
// below a half, so the text of the count 0, its form's digits rounded half away from zero
// at the units, is "0" or "-0", which reads back as zero, within NDEC_EPS of the value:
// ndec is 0 and that text is the layout. A negative value keeps its minus, negative zero
// has none.
constexpr int ZERO_BELOW = -30;
static_assert(0x1p-30 < 1e-9);  // NDEC_EPS
bool shows_zero(const vpr_val& x, char letter) {
    return (letter == 'f' || letter == 'F') && rt_dfield(rt_dmag(x.v.d)) < RT_DBL_BIAS + ZERO_BELOW;
}

// Under g, whether a double that is a whole number W below 10^16 stays in fixed notation at
// the fewest decimals, with ndec in *dec. Say W has d digits, s of them significant (its
// trailing zeros aside). A count's text of n digits rounds W at its n-th digit and is
// shown in fixed notation where W's exponent d - 1 lies below n (the rounding's carry only
// raises the exponent), in the exponent form else. For d > 10: every count shows NDEC_MAX
// digits at most, so the exponent form. For d <= 10 (W below 2^34, exact, the doubles near
// it 2^-19 apart): a text of n >= s digits is W itself and reads back exactly; one of
// n < s digits is another whole number, 1 or more away. So ndec is the count of s digits
// (0 for s = 1, whose count 0 shows one digit; NDEC_MAX for s = 10, which no count of 0 to
// 9 shows), and W stays in fixed notation, as itself, exactly where d - 1 < max(s, 1): no
// trailing zero (d = s), or a single digit. (A single reads back as a single, whose
// spacing near 10^9 can swallow a difference of 1: not here.)
bool whole_stays(std::uint64_t w, int* dec) {
    int d = group_length(w);
    if (d > NDEC_MAX || (d > 1 && w % 10 == 0)) return false;
    *dec = d > 1 ? d : 0;
    return true;
}

// The number of a plain conversion, laid out by its own writers as the format renders it,
// then the text behind it (the rest cut so that the format fits the format buffer at the
// fewest decimals, rendered as a format's text else), then the one decision of
// vpr_to_eng; false leaves the real to engineering notation. The finite real is not one
// that its exponent sends there. FEWEST is c.fewest, known where it is called, so that the
// display's most common conversion is compiled without the tests that do not concern it.
template <bool FEWEST>
bool plain_number(vpr_val* x, const conversion& c, char* text, std::size_t* len) {
    char letter = c.letter;
    bool fixed = letter == 'f' || letter == 'F';
    bool general = letter == 'g' || letter == 'G';
    bool zero = FEWEST && x->finite && shows_zero(*x, letter);

    int dec = FEWEST ? 0 : static_cast<int>(c.prec);
    std::uint64_t whole = 0;
    ndec_kept kept_digits;
    bool integer = FEWEST && x->finite && !zero && (fixed || (general && x->code == CF_DOUBLE)) &&
                   ndec_integer(x->v.d, &whole);
    if (integer && general) {
        if (!whole_stays(whole, &dec)) return false;
    } else if (FEWEST && x->finite && !zero && !integer) {
        dec = ndec_form(x->v.d, vpr_digits(x), x->neg, letter, x->code == CF_FLOAT, &kept_digits);
    }

    // The number, at most 1 + 30 + 9 + 1 + NDEC_MAX characters (a sign, the 30 whole
    // digits below WHOLE_TOO_LONG and their commas, the point, the decimals): within the
    // text's VPR_WORK bytes.
    static_assert(1 + 30 + 9 + 1 + NDEC_MAX < VPR_WORK);
    char* end;
    bool expform = false;
    const rt_digits* f = x->finite && !zero && !integer ? &vpr_digits(x) : nullptr;
    int kept = f ? f->e + 1 + dec : 0;
    if (zero) {
        // "0" or "-0": a negative value keeps its minus, negative zero has none.
        end = text;
        if (x->neg) *end++ = '-';
        *end++ = '0';
    } else if (integer) {
        // Under f a whole number below 10^16 has ndec 0 and shows as itself, and under g
        // one that stays in fixed notation (above): no 16-digit form made.
        end = group_integer(text, whole, x->neg);
    } else if (f && fixed && f->m != 0 && kept >= 1 && kept < RT_DIGITS) {
        // Under f a number other than zero that keeps 1 to 15 digits is written straight
        // from its form; beyond, in the 31 whole digits and the decimals of a large value,
        // and where no digit is kept, the general layout writes the digits past the 16th
        // as zeros, or the zeros of the decimals. (At the fewest decimals a finite value
        // here is 2^-30 or more and has a digit at the ninth decimal or in front of it: one
        // is kept.) The digits come from ndec's accepted trial where it holds the count's
        // (the same rounding of the same form: one pass over it), else from the form.
        end = kept_digits.k == kept ? group_kept(text, kept_digits.head, kept, x->neg, dec)
                                    : group_fixed(text, *f, x->neg, dec);
    } else {
        rt_num num;
        rt_realspec layout{letter, false, static_cast<std::uint64_t>(dec)};
        if (f)
            rt_laydigits(&num, *f, x->neg, layout);
        else
            rt_layreal(&num, x->v.d, layout);  // 1.#INF, 1.#QNAN and their zeros
        // g and G take the exponent form by the exponent, as the layout says.
        expform = num.expform;
        end = expform ? text : group_write(text, num);
    }
    auto n = static_cast<std::size_t>(end - text);

    // The text behind the number. At the fewest decimals it holds no '%' and stands as
    // it is; else it is rendered, "%%" as '%', a directive without a value as it stands.
    char after[VPR_FORM];
    const char* rest = c.rest;
    std::size_t rn;
    if (FEWEST) {
        rn = vpr_restkept(rest, vpr_realhead(dec, x->code == CF_DOUBLE));
    } else {
        rn = rt_snprintf(after, sizeof after, rest);
        rest = after;
    }
    // The one decision; a number that is not finite stays, within 1 + 7 + NDEC_MAX
    // characters with a rest of at most VPR_FORM - 3 behind it.
    static_assert(1 + 7 + NDEC_MAX + VPR_FORM - 3 < VPR_TEXT);
    if (vpr_to_eng(*x, expform, "", 0, rest, rn, n + rn)) return false;
    for (std::size_t i = 0; i < rn; ++i)  // a few characters: no library call
        end[i] = rest[i];
    end[rn] = 0;
    *len = n + rn;
    return true;
}

}  // namespace

bool vpr_first(vpr_val* x, char* text, std::size_t* len) {
    conversion c;
    char form[VPR_FORM];
    if (!conversion_of(*x, form, &c)) {  // no number in the format: the text is cut
        *len = rt_snprintf(text, VPR_TEXT, form, x->v);
        return !vpr_to_eng(*x, false, text, *len, "", 0, *len);
    }
    if (vpr_isreal(x->code) && x->finite && eng_by_exponent(*x, c)) return false;
    if (c.fewest) return plain_number<true>(x, c, text, len);
    return c.plain ? plain_number<false>(x, c, text, len) : field_render(*x, form, c.at, text, len);
}

std::size_t vpr_render(vpr_val* x, char* text) {
    std::size_t n;
    return vpr_first(x, text, &n) ? n : engineering(x, text);
}

void prompt_c::vpr(const char* label, const void* value, const char* fmt) {
    rt_fpentry fp;
    fmt_code f = fmt_read(fmt);
    vpr_show(label, value, fmt, f, f.code, nullptr);
}

void prompt_c::vpru(const char* label, const void* value, const char* fmt, const char* unit) {
    rt_fpentry fp;
    fmt_code f = fmt_read(fmt);
    vpr_show(label, value, fmt, f, f.code, unit ? unit : "");
}

namespace {

// Turns each LF of the n bytes at s into CR LF in place, with room behind them for as many
// bytes more; returns the new length. A display's line ends are few, most often the one
// at its end: the bytes in front of the first stay where they are. The bytes were just
// written, so they are looked at one by one: a wide load across bytes still on their way
// to memory costs more than the short loop.
std::size_t crlf(char* s, std::size_t n) {
    std::size_t first = n;
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (s[i] == '\n') {
            if (count++ == 0) first = i;
        }
    if (count == 0) return n;
    std::size_t j = n + count;
    for (std::size_t i = n; i-- > first;) {
        s[--j] = s[i];
        if (s[i] == '\n') s[--j] = '\r';
    }
    return n + count;
}

// The line of one display into out (RT_CON_LINE bytes): " = " when labelled, the text,
// the unit or the line end, every LF as CR LF. Returns its length.
constexpr std::size_t LINE_MOST = 3 + 2 * (VPR_TEXT - 1 + 1 + VPR_UNIT + 1);
static_assert(LINE_MOST <= RT_CON_LINE && 3 + VPR_WORK <= RT_CON_LINE);

std::size_t line(vpr_val* x, const char* unit, bool labelled, char* out) {
    char* text = out + (labelled ? 3 : 0);
    if (labelled) std::memcpy(out, " = ", 3);
    // The first rendering, engineering notation where it holds an exponent letter, then
    // digit grouping.
    std::size_t n = vpr_render(x, text);
    // A character conversion of the character 0 ends the text there, as "%s" prints it.
    if (x->code == CF_CHAR) n = std::strlen(text);

    if (unit) {
        // The unit apart: the text without its line ends, a blank and the unit as text,
        // then the line end of the format code, last.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (text[i] != '\n') text[kept++] = text[i];
        n = kept;
        if (*unit) {
            std::size_t u = strnlen(unit, VPR_UNIT);
            text[n++] = ' ';
            std::memcpy(text + n, unit, u);
            n += u;
        }
        if (x->f.newline) text[n++] = '\n';
    } else if (x->f.newline && (n == 0 || text[n - 1] != '\n') && !std::memchr(text, '\n', n)) {
        // A line end behind the text when the format code holds one and the text does not.
        text[n++] = '\n';
    }
    // Line ends come only from the format code, the unit, and a character or text shown.
    n += static_cast<std::size_t>(text - out);
    return x->f.newline || unit || x->code <= CF_STRING ? crlf(out, n) : n;
}

}  // namespace

void vpr_show(const char* label, const void* value, const char* fmt, const fmt_code& f,
              std::int8_t code, const char* unit) {
    // A bad format code, or nothing to show: the error lines, nothing read.
    if (code < 0 || !value || !fmt) {
        rt_concall call;  // the two lines together
        fmt_report(f);
        rt_puts("vpr ERROR");
        return;
    }
    // The value, read once as the kind the code names.
    vpr_val x = vpr_fetch(f, code, value);
    bool labelled = label && *label;
    if (rt_consingle()) {
        // One thread: the label goes out, then the line is laid out straight into the
        // console's buffer, behind it, in one output call (one write on a terminal).
        if (labelled) rt_outpart(label, std::strlen(label));
        rt_outtake(line(&x, unit, labelled, rt_outroom()));
        return;
    }
    // Several: the line is made apart, and the console is held only while the label and
    // the line go out, whole.
    char out[RT_CON_LINE];
    std::size_t n = line(&x, unit, labelled, out);
    rt_concall call;
    if (labelled) rt_outpart(label, std::strlen(label));
    rt_outraw(out, n);
}
