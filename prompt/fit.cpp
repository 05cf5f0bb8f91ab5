// Fitting a rendering into the shown text. A number shown is the number held: no digit,
// sign, point or exponent of it is cut. What gives way, in this order: the padding of
// the field width; a finite real, which goes to engineering notation; the precision's
// leading zeros of an integer (and the zeros of an infinity or not-a-number); last the
// text behind the number.
//
// The rendering is made in three parts, as the formatter makes it in one: the text in
// front of the conversion that takes the value, that conversion with the width and
// precision chosen here, and the text behind it.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "prompt/prompt.h"
#include "prompt/vpr_internal.h"
#include "runtime/chars.h"
#include "runtime/format.h"
#include "runtime/realtext.h"

namespace {

constexpr std::size_t LONGEST = VPR_TEXT - 1;
// A conversion as render writes it: the characters of the format's conversion, with a
// width and a precision of up to FIELD_DIGITS digits each in place of its own (a width
// stays within LONGEST, a precision within the formatter's 2147483647), and the
// terminator.
constexpr std::size_t FIELD_DIGITS = 10;
constexpr std::size_t PART = VPR_FORM + 2 * FIELD_DIGITS;

// Writes v in decimal digits; returns the end.
char* digits(char* out, std::uint64_t v) {
    return rt_utoa(out, v);
}

struct fitting {
    const vpr_val& x;
    const char* form;
    const rt_convat& d;
    char* text;

    // The rendering with the width w and the precision p, grouped; its length, or more
    // than LONGEST when it does not fit.
    std::size_t render(std::uint64_t w, std::uint64_t p) const {
        char part[PART];
        std::size_t k = static_cast<std::size_t>(d.pct - form);
        std::memcpy(part, form, k);
        part[k] = 0;
        std::size_t n = rt_snprintf(text, VPR_WORK, part);

        // The conversion: '%', its flags, the width, the precision, length and letter.
        char* o = part;
        *o++ = '%';
        o = std::copy(d.pct + 1, d.width, o);
        if (w) o = digits(o, w);
        if (d.hasprec) {
            *o++ = '.';
            o = digits(o, p);
        }
        o = std::copy(d.len, d.conv + 1, o);
        *o = 0;
        n += rt_snprintf(text + n, VPR_WORK - n, part, x.v);
        n += rt_snprintf(text + n, VPR_WORK - n, d.conv + 1);
        if (n > LONGEST) return n;
        if (x.code > CF_USHORT) n = vpr_group(text, n, VPR_WORK, false);
        return n;
    }
    bool fits(std::uint64_t w, std::uint64_t p) const { return render(w, p) <= LONGEST; }
};

// Whether the rendering of a real holds an exponent letter: in the text around the
// conversion, or in the number itself when the layout takes the exponent form (the
// number may be too long to look at).
bool renders_exponent(const vpr_val& x, const char* form, const rt_convat& d) {
    char around[VPR_FORM];
    std::size_t k = static_cast<std::size_t>(d.pct - form);
    std::memcpy(around, form, k);
    around[k] = 0;
    char shown[VPR_FORM];
    rt_snprintf(shown, sizeof shown, around);
    if (std::strpbrk(shown, "eE")) return true;
    rt_snprintf(shown, sizeof shown, d.conv + 1);
    if (std::strpbrk(shown, "eE")) return true;
    rt_num num;
    rt_layreal(&num, x.v.d, rt_realspec{*d.conv, d.alt, d.hasprec ? d.p : 6});
    return num.expform;
}

// The largest value from lo to hi at which ok holds, where ok(lo) holds and ok is
// monotone.
template <typename F>
std::uint64_t largest(std::uint64_t lo, std::uint64_t hi, F ok) {
    while (lo < hi) {
        std::uint64_t mid = lo + (hi - lo + 1) / 2;
        if (ok(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

}  // namespace

bool vpr_fit(const vpr_val& x, const char* form, char* text) {
    rt_convat d;
    if (!rt_findconv(form, x.v, &d)) {  // no number in it: the text is cut
        std::size_t n = rt_snprintf(text, VPR_TEXT, form, x.v);
        if (x.code > CF_USHORT) vpr_group(text, n, VPR_TEXT, false);
        return true;
    }
    bool real = vpr_isreal(x.code);
    if (real && x.finite && renders_exponent(x, form, d)) return false;
    fitting f{x, form, d, text};

    // The padding of the field width gives way first.
    if (f.fits(0, d.p)) {
        std::uint64_t w = largest(0, std::min<std::uint64_t>(d.w, LONGEST),
                                  [&](std::uint64_t w) { return f.fits(w, d.p); });
        f.render(w, d.p);
        return true;
    }
    if (real && x.finite) return false;  // engineering notation always fits

    // Then the zeros that the precision puts in front of an integer or behind an infinity.
    std::uint64_t p = d.p;
    if (d.hasprec && *d.conv != 's' && *d.conv != 'c') {
        std::uint64_t least = x.v.kind == RT_VREAL ? 0 : 1;
        p = least;
        if (f.fits(0, least))
            p = largest(least, std::min<std::uint64_t>(d.p, LONGEST),
                        [&](std::uint64_t p) { return f.fits(0, p); });
    }
    // Last the text behind the number is cut.
    f.render(0, p);
    text[std::min(std::strlen(text), LONGEST)] = 0;
    return true;
}
