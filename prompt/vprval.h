// Internal to the value display: the one value a display shows, read once through the
// caller's pointer with the reading of its format code, and the display's buffers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "prompt/fmtcode.h"
#include "prompt/prompt.h"
#include "runtime/fmt/format.h"
#include "runtime/fp/fpenv.h"
#include "runtime/num/cwidths.h"
#include "runtime/num/fpbits.h"
#include "runtime/num/realtext.h"

constexpr std::size_t VPR_TEXT = PROMPT_TEXT;  // the text shown, terminator included
constexpr std::size_t VPR_FORM = 20;           // the format buffer, terminator included
constexpr std::size_t VPR_UNIT = 34;           // the characters of a unit that are shown
// The working text: room for a rendering of VPR_TEXT - 1 characters with every comma
// that grouping can put into it, so that a text is measured before it is cut.
constexpr std::size_t VPR_WORK = 64;
static_assert(VPR_WORK >= VPR_TEXT + (VPR_TEXT + 2) / 3);

// The length of the real format "%.<dec>[l]<letter>" (dec 0 to 10, l for a double) that
// the display shows a real as, though it lays the number out without building it: the
// text carried behind the letter is cut so that the format would fit VPR_FORM.
constexpr std::size_t vpr_realhead(int dec, bool dbl) {
    return 4 + (dec >= 10) + dbl;
}

// The characters of the rest behind a real's conversion letter that the display keeps:
// as many as the format it renders as ("%.<dec>[l]<letter><rest>", and the engineering
// "%.<dec>[l]f E%-d<rest>") takes within VPR_FORM - 1 characters, head characters in
// front of the rest. The one place that cuts the rest.
inline std::size_t vpr_restkept(const char* rest, std::size_t head) {
    std::size_t room = VPR_FORM - 1 - head;
    std::size_t n = 0;
    while (n < room && rest[n])
        ++n;
    return n;
}

// One value of a display, read once through the caller's pointer, with the reading of
// its format code and the 16-digit form of a real once it has been computed.
struct vpr_val {
    rt_val v;          // as the formatter takes it; a float widened to double
    std::int8_t code;  // the conversion code, 0 to 9
    bool finite;       // a real that is neither infinite nor not-a-number
    bool neg;          // a finite real below zero (negative zero is not)
    bool has_digits;   // digits holds the 16-digit form of v.d
    fmt_code f;        // the format code's reading
    rt_digits digits;
};

inline bool vpr_isreal(std::int8_t code) {
    return code == CF_FLOAT || code == CF_DOUBLE;
}

// The one decision that sends x to engineering notation once its first rendering is
// known, for a number laid out by its own writers and for a field alike: a finite real
// whose rendering holds an exponent letter, in its number (the layout takes the exponent
// form) or in the nb characters rendered in front of it or the na behind it, or whose
// rendering, len characters with the number at its narrowest, is too long for the text.
// (What the binary exponent decides, the first rendering decides before it renders: the
// same answer.)
inline bool vpr_to_eng(const vpr_val& x, bool expform, const char* before, std::size_t nb,
                       const char* after, std::size_t na, std::size_t len) {
    if (!vpr_isreal(x.code) || !x.finite) return false;
    if (expform || len >= VPR_TEXT) return true;
    for (std::size_t i = 0; i < nb; ++i)
        if (before[i] == 'e' || before[i] == 'E') return true;
    for (std::size_t i = 0; i < na; ++i)
        if (after[i] == 'e' || after[i] == 'E') return true;
    return false;
}

// The value at value, read once as the kind code (0 to 9).
inline void vpr_read(std::int8_t code, const void* value, vpr_val* x) {
    x->code = code;
    x->finite = false;
    x->neg = false;
    x->has_digits = false;
    switch (code) {
        case CF_CHAR:
            x->v = rt_int(*static_cast<const signed char*>(value));
            return;
        case CF_STRING:
            x->v = rt_text(static_cast<const char*>(value));
            return;
        case CF_SHORT:
            x->v = rt_int(*static_cast<const rt_cshort*>(value));
            return;
        case CF_USHORT:
            x->v = rt_uint(*static_cast<const rt_cushort*>(value));
            return;
        case CF_INT:
            x->v = rt_int(*static_cast<const rt_cint*>(value));
            return;
        case CF_UINT:
            x->v = rt_uint(*static_cast<const rt_cuint*>(value));
            return;
        case CF_LONG:
            x->v = rt_int(*static_cast<const rt_clong*>(value));
            return;
        case CF_ULONG:
            x->v = rt_uint(*static_cast<const rt_culong*>(value));
            return;
        case CF_FLOAT:
            x->v = rt_real(rt_widen(*static_cast<const float*>(value)));
            break;
        default:
            x->v = rt_real(*static_cast<const double*>(value));
            break;
    }
    // From the bits: a comparison would trap on a signalling not-a-number.
    x->finite = rt_isfinite(x->v.d);
    x->neg = x->finite && rt_dsign(x->v.d) && rt_dmag(x->v.d) != 0;
}

// The value at value of the kind code under the format code read as f.
inline vpr_val vpr_fetch(const fmt_code& f, std::int8_t code, const void* value) {
    vpr_val x;
    x.f = f;
    vpr_read(code, value, &x);
    return x;
}

inline vpr_val vpr_fetch(std::int8_t code, const void* value, const char* fmt) {
    return vpr_fetch(fmt_read(fmt), code, value);
}

// The 16-digit form of a finite real, computed on first use.
inline const rt_digits& vpr_digits(vpr_val* x) {
    if (!x->has_digits) {
        rt_todigits(x->v.d, &x->digits);
        x->has_digits = true;
    }
    return x->digits;
}
