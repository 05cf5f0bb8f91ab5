// The value display: one value of any kind behind its label; reals with the fewest
// decimals, in engineering notation when they hold an exponent; numbers grouped.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "prompt/prompt.h"
#include "prompt/stages.h"
#include "runtime/console.h"
#include "runtime/ctypes.h"
#include "runtime/format.h"
#include "runtime/fpenv.h"
#include "runtime/realtext.h"

namespace {

// A real laid out by the formatter's real layout, without a field: its sign and pieces.
std::size_t numlen(const rt_num& num) {
    std::size_t n = num.sign ? 1 : 0;
    for (int i = 0; i < num.count; ++i)
        n += num.piece[i].n + static_cast<std::size_t>(num.piece[i].zeros);
    return n;
}

std::size_t putnum(char* out, const rt_num& num) {
    std::size_t n = 0;
    if (num.sign) out[n++] = num.sign;
    for (int i = 0; i < num.count; ++i) {
        const rt_piece& p = num.piece[i];
        std::memcpy(out + n, p.s, p.n);
        n += p.n;
        std::memset(out + n, '0', static_cast<std::size_t>(p.zeros));
        n += static_cast<std::size_t>(p.zeros);
    }
    return n;
}

// Whether the layout took the exponent form (g and G switch to it by the exponent).
bool exponent_form(const rt_num& num) {
    for (int i = 0; i < num.count; ++i)
        if (std::memchr(num.piece[i].s, 'e', num.piece[i].n) ||
            std::memchr(num.piece[i].s, 'E', num.piece[i].n))
            return true;
    return false;
}

bool has_exponent_letter(const char* s, std::size_t n) {
    return std::memchr(s, 'e', n) || std::memchr(s, 'E', n);
}

// Engineering notation, then its grouping.
std::size_t engineering(vpr_val* x, const char* fmt, char* text) {
    vpr_eng(x, fmt, text);
    std::size_t n = vpr_group(text, VPR_WORK, true);
    if (n >= VPR_TEXT) text[n = VPR_TEXT - 1] = 0;  // only a rest with many digits
    return n;
}

// A real under a format code without '%', laid out straight from its 16-digit form as
// the built real format "%.<ndec>[l]<letter><rest>" renders it (the rest cut so that
// the format fits the format buffer).
std::size_t straight(vpr_val* x, const char* fmt, char* text) {
    char letter = *x->conv;
    // Under e and E every finite value renders with its exponent letter, which the
    // engineering stage replaces whatever the decimals: no first rendering.
    if (x->finite && (letter == 'e' || letter == 'E')) return engineering(x, fmt, text);

    int dec = x->finite ? ndec_of(x) : 0;
    rt_num num;
    rt_realspec spec{letter, false, static_cast<std::uint64_t>(dec)};
    if (x->finite)
        rt_realform(&num, vpr_form(x), x->neg, spec);
    else
        rt_realtext(&num, x->v.d, spec);                          // 1.#INF, 1.#QNAN: no decimals
    std::size_t head = 4 + (dec >= 10) + (x->code == CF_DOUBLE);  // "%.", dec, l, letter
    const char* rest = x->conv + 1;
    std::size_t rn = strnlen(rest, VPR_FORM - 1 - head);
    if (x->finite && (exponent_form(num) || has_exponent_letter(rest, rn)))
        return engineering(x, fmt, text);

    std::size_t len = numlen(num);
    if (len + rn < VPR_TEXT) {
        std::size_t n = putnum(text, num);
        std::memcpy(text + n, rest, rn);
        text[n + rn] = 0;
        n = vpr_group(text, VPR_WORK, false);
        if (n < VPR_TEXT) return n;
    }
    // A number too long for the text (1e30 under f): engineering notation always fits.
    return engineering(x, fmt, text);
}

}  // namespace

vpr_val vpr_fetch(std::int8_t code, const void* value, const char* fmt) {
    vpr_val x;
    x.code = code;
    x.finite = false;
    x.neg = false;
    x.formed = false;
    x.conv = nullptr;
    switch (code) {
        case CF_CHAR:
            x.v = rt_int(*static_cast<const signed char*>(value));
            return x;
        case CF_STRING:
            x.v = rt_text(static_cast<const char*>(value));
            return x;
        case CF_SHORT:
            x.v = rt_int(*static_cast<const rt_cshort*>(value));
            return x;
        case CF_USHORT:
            x.v = rt_uint(*static_cast<const rt_cushort*>(value));
            return x;
        case CF_INT:
            x.v = rt_int(*static_cast<const rt_cint*>(value));
            return x;
        case CF_UINT:
            x.v = rt_uint(*static_cast<const rt_cuint*>(value));
            return x;
        case CF_LONG:
            x.v = rt_int(*static_cast<const rt_clong*>(value));
            return x;
        case CF_ULONG:
            x.v = rt_uint(*static_cast<const rt_culong*>(value));
            return x;
        case CF_FLOAT:
            x.v = rt_real(rt_widen(*static_cast<const float*>(value)));
            break;
        default:
            x.v = rt_real(*static_cast<const double*>(value));
            break;
    }
    x.conv = realletter(fmt);  // a real code always holds one
    x.finite = !rt_isnan(x.v.d) && !rt_isinf(x.v.d);
    x.neg = x.finite && std::signbit(x.v.d) && x.v.d != 0;
    return x;
}

std::size_t vpr_render(vpr_val* x, const char* fmt, char* text) {
    bool own = std::strchr(fmt, '%') != nullptr;
    if (vpr_isreal(x->code) && !own) return straight(x, fmt, text);

    // The first format: the format code itself when it holds a '%', else '%' and it.
    char form[VPR_FORM];
    form[0] = 0;
    if (!own) append_cut(form, sizeof form, "%");
    append_cut(form, sizeof form, fmt);

    std::size_t n = rt_snprintf(text, VPR_WORK, form, x->v);
    if (n < VPR_TEXT) {
        if (vpr_isreal(x->code) && x->finite && std::strpbrk(text, "eE"))
            return engineering(x, fmt, text);
        if (x->code <= CF_USHORT) return n;  // characters, texts and shorts stay ungrouped
        n = vpr_group(text, VPR_WORK, false);
        if (n < VPR_TEXT) return n;
    }
    if (!vpr_fit(*x, form, text)) return engineering(x, fmt, text);
    return std::strlen(text);
}

void vpr(const char* label, const void* value, const char* fmt) {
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

    // Step 4: a line end behind the text when the format code holds one and the text
    // does not.
    if (std::strchr(fmt, '\n') && !std::memchr(text, '\n', n)) text[n++] = '\n';

    // Step 5: the label with " = " when there is one, then the text.
    if (label && *label) {
        rt_out(label, std::strlen(label));
        rt_out(out, 3 + n);
    } else {
        rt_out(text, n);
    }
}
