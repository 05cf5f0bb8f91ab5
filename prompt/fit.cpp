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
#include <charconv>
#include <cstdint>
#include <cstring>

#include "prompt/prompt.h"
#include "prompt/stages.h"
#include "runtime/format.h"
#include "runtime/realtext.h"

namespace {

constexpr std::uint64_t FIELD_CAP = 1000;  // widths and precisions are read up to here
constexpr std::size_t LONGEST = VPR_TEXT - 1;

// The conversion of a format that takes the value, found as the formatter finds it
// (format.h): "%%" is a '%', a '%' without a valid conversion behind it stands as text,
// and a conversion of another kind stands as it is.
struct directive {
    const char* pct;    // its '%'
    const char* width;  // behind the flags
    const char* dot;    // behind the width: the precision's '.', or the length letters
    const char* len;    // behind the precision: the length letters
    const char* conv;   // the conversion letter; the text behind it follows
    std::uint64_t w, p;
    bool hasprec;
    bool alt;
};

bool is_flag(char c) {
    return c == '-' || c == '+' || c == ' ' || c == '0' || c == '#';
}

bool takes(char conv, rt_vkind kind) {
    switch (conv) {
        case 's':
            return kind == RT_VTEXT;
        case 'd':
        case 'i':
        case 'u':
        case 'c':
            return kind == RT_VINT || kind == RT_VUINT;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
            return kind == RT_VREAL || kind == RT_VINT || kind == RT_VUINT;
        default:
            return false;  // no conversion: the '%' stands as text
    }
}

const char* number(const char* p, std::uint64_t* v) {
    *v = 0;
    while (*p >= '0' && *p <= '9')
        *v = std::min(*v * 10 + static_cast<unsigned>(*p++ - '0'), FIELD_CAP);
    return p;
}

bool find(const char* form, rt_vkind kind, directive* d) {
    for (const char* p = form; (p = std::strchr(p, '%'));) {
        if (p[1] == '%') {
            p += 2;
            continue;
        }
        const char* q = p + 1;
        d->alt = false;
        while (is_flag(*q))
            d->alt |= *q++ == '#';
        d->pct = p;
        d->width = q;
        q = number(q, &d->w);
        d->dot = q;
        d->hasprec = *q == '.';
        d->p = 0;
        if (d->hasprec) q = number(q + 1, &d->p);
        d->len = q;
        while (*q == 'h' || *q == 'l' || *q == 'L')
            ++q;
        d->conv = q;
        if (!takes(*q, kind)) {
            bool valid = *q && std::strchr("diucsfFeEgG", *q);
            p = valid ? q + 1 : p + 1;
            continue;
        }
        return true;
    }
    return false;
}

// Writes v in decimal digits; returns the end.
char* digits(char* out, std::uint64_t v) {
    return std::to_chars(out, out + 20, v).ptr;
}

struct fitting {
    const vpr_val& x;
    const char* form;
    const directive& d;
    char* text;

    // The rendering with the width w and the precision p, grouped; its length, or more
    // than LONGEST when it does not fit.
    std::size_t render(std::uint64_t w, std::uint64_t p) const {
        char part[VPR_FORM + 24];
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
bool exponent_letter(const vpr_val& x, const char* form, const directive& d) {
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
    rt_realtext(&num, x.v.d, rt_realspec{*d.conv, d.alt, d.hasprec ? d.p : 6});
    for (int i = 0; i < num.count; ++i)
        if (std::memchr(num.piece[i].s, 'e', num.piece[i].n) ||
            std::memchr(num.piece[i].s, 'E', num.piece[i].n))
            return true;
    return false;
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
    directive d;
    if (!find(form, x.v.kind, &d)) {  // no number in it: the text is cut
        std::size_t n = rt_snprintf(text, VPR_TEXT, form, x.v);
        if (x.code > CF_USHORT) vpr_group(text, n, VPR_TEXT, false);
        return true;
    }
    bool real = vpr_isreal(x.code);
    if (real && x.finite && exponent_letter(x, form, d)) return false;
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
