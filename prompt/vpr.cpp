// The value display: one value of any kind behind its label; reals with the fewest
// decimals, in engineering notation when they hold an exponent; numbers grouped.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "prompt/prompt.h"
#include "prompt/vpr_internal.h"
#include "runtime/chars.h"
#include "runtime/console.h"
#include "runtime/ctypes.h"
#include "runtime/format.h"
#include "runtime/fpenv.h"
#include "runtime/realtext.h"

namespace {

bool exponent_letter(const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (s[i] == 'e' || s[i] == 'E') return true;
    return false;
}

// Engineering notation, then its grouping.
std::size_t engineering(vpr_val* x, const char* fmt, char* text) {
    std::size_t n = vpr_eng(x, fmt, text);
    // The mantissa's whole part ends at its point or, without one, at the blank behind
    // it. Where no point follows, grouping puts its first comma three digits into that
    // whole part from the right: with three digits or fewer there it adds none. Behind
    // the exponent stands the format code's rest, as it is unless the code has a '%':
    // a code without a '.' puts none there.
    std::size_t sign = text[0] == '-';
    std::size_t whole = sign;
    while (rt_isdigit(text[whole]))
        ++whole;
    if (whole - sign > 3 || x->has_percent || x->has_point) n = vpr_group(text, n, VPR_WORK, true);
    if (n >= VPR_TEXT) text[n = VPR_TEXT - 1] = 0;  // only a rest with many digits
    return n;
}

// A real under a format code without '%', with the fewest decimals: laid out from its
// 16-digit form, without a format, as the built real format "%.<ndec>[l]<letter><rest>"
// renders it, the rest cut so that the format fits the format buffer.
std::size_t fewest_decimals(vpr_val* x, const char* fmt, char* text) {
    char letter = *x->conv;
    // Under e and E every finite value renders with its exponent letter, which the
    // engineering stage replaces whatever the decimals: no first rendering.
    if (x->finite && (letter == 'e' || letter == 'E')) return engineering(x, fmt, text);
    // Under g and G so does a value whose form's exponent is at least NDEC_MAX, the most
    // decimals a count gives, or below -5: the rounding to the count's digits raises the
    // exponent by one at most.
    if (x->finite && (letter == 'g' || letter == 'G')) {
        int e = vpr_digits(x).e;
        if (e >= NDEC_MAX || e < -5) return engineering(x, fmt, text);
    }

    int dec = x->finite ? ndec_of(x) : 0;
    // Under g and G the layout rounds to max(dec, 1) digits and takes the exponent form
    // when the exponent is at least that; the rounding only ever raises the exponent, so
    // a form's exponent there already settles it, before any layout.
    if (x->finite && (letter == 'g' || letter == 'G') && vpr_digits(x).e >= std::max(dec, 1))
        return engineering(x, fmt, text);
    rt_num num;
    rt_realspec layout{letter, false, static_cast<std::uint64_t>(dec)};
    if (x->finite)
        rt_laydigits(&num, vpr_digits(x), x->neg, layout);
    else
        rt_layreal(&num, x->v.d, layout);  // 1.#INF, 1.#QNAN: no decimals
    // The rest behind the letter, as much as the format would take.
    std::size_t room = VPR_FORM - 1 - vpr_realhead(dec, x->code == CF_DOUBLE);
    const char* rest = x->conv + 1;
    std::size_t rn = 0;
    while (rn < room && rest[rn])
        ++rn;
    // g and G take the exponent form by the exponent, as the layout says; the rest may
    // hold the letter too.
    if (x->finite && (num.expform || exponent_letter(rest, rn))) return engineering(x, fmt, text);

    if (rt_numlen(num) + rn < VPR_TEXT) {
        char* end = rt_numwrite(text, num);
        bool plain_rest = true;  // no point and no digit behind the number
        for (std::size_t i = 0; i < rn; ++i) {
            if (rest[i] == '.' || rt_isdigit(rest[i])) plain_rest = false;
            *end++ = rest[i];
        }
        *end = 0;
        std::size_t n = static_cast<std::size_t>(end - text);
        // Grouping looks for the last point, else the last digit: with a plain rest both
        // are the number's, so its first comma would go three digits into the whole part
        // from the right. A whole part of three digits or fewer (the first piece of a
        // fixed layout, digits and zeros) gets none: the text stays as it is.
        if (!plain_rest || num.piece[0].n + num.piece[0].zeros > 3)
            n = vpr_group(text, n, VPR_WORK, false);
        if (n < VPR_TEXT) return n;
    }
    // A number too long for the text (1e30 under f): engineering notation always fits.
    // (Infinities and not-a-number, 8 characters at most with the sign, never get here.)
    return engineering(x, fmt, text);
}

}  // namespace

std::size_t vpr_render(vpr_val* x, const char* fmt, char* text) {
    if (vpr_isreal(x->code) && !x->has_percent) return fewest_decimals(x, fmt, text);

    // The first format: the format code itself when it holds a '%', else '%' and it.
    char form[VPR_FORM];
    form[0] = 0;
    if (!x->has_percent) append_cut(form, sizeof form, "%");
    append_cut(form, sizeof form, fmt);

    std::size_t n = rt_snprintf(text, VPR_WORK, form, x->v);
    if (n < VPR_TEXT) {
        // A format of its own may hold the letter anywhere, in its text or in a directive
        // left without a value: the whole rendering is what is tested.
        if (vpr_isreal(x->code) && x->finite && exponent_letter(text, n))
            return engineering(x, fmt, text);
        if (x->code <= CF_USHORT) return n;  // characters, texts and shorts stay ungrouped
        n = vpr_group(text, n, VPR_WORK, false);
        if (n < VPR_TEXT) return n;
    }
    if (!vpr_fit(*x, form, text)) return engineering(x, fmt, text);
    return std::strlen(text);
}

void prompt_c::vpr(const char* label, const void* value, const char* fmt) {
    rt_concall call;  // the call's output, "cf ERROR" included, in one piece
    vpr_show(label, value, fmt, cf(fmt));
}

void vpr_show(const char* label, const void* value, const char* fmt, std::int8_t code) {
    // Step 1: a bad format code, or nothing to show: the error line, nothing read.
    if (code < 0 || !value || !fmt) {
        rt_puts("vpr ERROR");
        return;
    }
    // Step 2: the value, read once as the kind the code names.
    vpr_val x = vpr_fetch(code, value, fmt);

    // Step 3: the text, behind room for " = ": the first rendering, engineering notation
    // where it holds an exponent letter, then digit grouping.
    char out[3 + VPR_WORK + 1];
    std::memcpy(out, " = ", 3);
    char* text = out + 3;
    std::size_t n = vpr_render(&x, fmt, text);
    // A character conversion of the character 0 ends the text there, as "%s" prints it.
    if (code == CF_CHAR) n = std::strlen(text);

    // Step 4: a line end behind the text when the format code holds one and the text
    // does not.
    if (x.newline && (n == 0 || text[n - 1] != '\n') && !std::memchr(text, '\n', n))
        text[n++] = '\n';

    // Step 5: the label with " = " when there is one, then the text.
    if (label && *label) {
        rt_outpart(label, std::strlen(label));  // one output call: one write on a terminal
        rt_out(out, 3 + n);
    } else {
        rt_out(text, n);
    }
}
