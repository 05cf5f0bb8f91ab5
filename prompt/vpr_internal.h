// Internal to the value display: its buffers, the record of the one value a display
// shows, and the stages that make its text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "prompt/fmtcode.h"
#include "prompt/prompt.h"
#include "runtime/chars.h"
#include "runtime/ctypes.h"
#include "runtime/format.h"
#include "runtime/fpbits.h"
#include "runtime/fpenv.h"
#include "runtime/realtext.h"

constexpr std::size_t VPR_TEXT = PROMPT_TEXT;  // the text shown, terminator included
constexpr std::size_t VPR_FORM = 20;           // the format buffer, terminator included
constexpr std::size_t VPR_UNIT = 34;           // the characters of a unit that are shown
// The working text: room for a rendering of VPR_TEXT - 1 characters with every comma
// that grouping can put into it, so that a text is measured before it is cut.
constexpr std::size_t VPR_WORK = 64;
static_assert(VPR_WORK >= VPR_TEXT + (VPR_TEXT + 2) / 3);

// The conversion letter: the first of "eEfFgG" in s, or nullptr.
inline const char* realletter(const char* s) {
    for (; *s; ++s)
        if (rt_isrealconv(*s)) return s;
    return nullptr;
}

// The length of the real format "%.<dec>[l]<letter>" (dec 0 to 10, l for a double) that
// the display shows a real as, though it lays the number out without building it: the
// text carried behind the letter is cut so that the format would fit VPR_FORM.
constexpr std::size_t vpr_realhead(int dec, bool dbl) {
    return 4 + (dec >= 10) + dbl;
}

// Appends s to the text in buf of size bytes, cut to what fits.
inline void append_cut(char* buf, std::size_t size, const char* s) {
    std::size_t n = std::strlen(buf);
    std::size_t t = std::strlen(s);
    if (n + t + 1 > size) t = size - n - 1;
    std::memcpy(buf + n, s, t);
    buf[n + t] = 0;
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

// Whether x goes to engineering notation: a finite real whose rendering holds an
// exponent letter, in its number (the layout takes the exponent form) or in the n
// characters of text rendered around it.
inline bool vpr_goes_eng(const vpr_val& x, bool expform, const char* around, std::size_t n) {
    if (!vpr_isreal(x.code) || !x.finite) return false;
    if (expform) return true;
    for (std::size_t i = 0; i < n; ++i)
        if (around[i] == 'e' || around[i] == 'E') return true;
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

// ndec of a format code read as f and classified as code, for the untyped call and the
// typed ones: the value is read as a float for CF_FLOAT, else as a double.
int ndec_code(const void* value, const fmt_code& f, std::int8_t code);

// ndec of a finite real under its conversion letter: CF_FLOAT compares as singles.
int ndec_of(vpr_val* x);

// The text vpr shows for x under fmt, into text of VPR_WORK bytes: the first rendering,
// engineering notation where it holds an exponent letter, digit grouping, all of it
// within VPR_TEXT - 1 characters. Returns its length.
std::size_t vpr_render(vpr_val* x, const char* fmt, char* text);

// vpr of a format code read as f and classified as code (f's, or CF_BAD for a variable
// the typed check refused): the display's one entry, for the untyped calls and the typed
// ones. The text is made first; the console is held only while it goes out. A null unit is vpr's
// line; any other is vpru's: the text without its line ends, a blank and the unit (cut to VPR_UNIT
// characters) when it is not empty, then a line end when the format code holds one. A negative
// code, a null value or a null format code prints "vpr ERROR" as a line, after "cf ERROR" when the
// format code names no kind, and reads nothing.
void vpr_show(const char* label, const void* value, const char* fmt, const fmt_code& f,
              std::int8_t code, const char* unit);

// Engineering notation of the finite real x into text of VPR_WORK bytes: the mantissa
// with the fewest decimals, grouped, " E", the exponent, a multiple of three, and the
// rest of x's format code (x->f.rest). Returns its length.
std::size_t vpr_eng(vpr_val* x, char* text);

// The engineering mantissa whose 16-digit form is f (its exponent 0 to 3), negative when
// neg, with dec decimals (0 to NDEC_MAX) into out: its digits rounded half away from zero
// on the form's next digit, the point, and the one comma a whole part of four digits
// takes. Returns the end, no terminator: 17 characters at most.
char* eng_mantissa(char* out, const rt_digits& f, bool neg, int dec);

// Commas between groups of three digits of the number num of len characters, in place:
// counted from its point, or else from its last digit. num is the number alone, as one
// conversion renders it (a field's blanks or zeros included, an engineering mantissa
// without its exponent), never the text around it. size (at most VPR_WORK) is the
// buffer's: a number that would outgrow it is cut. Returns the length of the number.
std::size_t vpr_group(char* num, std::size_t len, std::size_t size);

// Writes the finite number num as laid out in fixed notation (num.whole characters in
// front of its point), sign included, with the commas grouping puts into its whole part;
// returns the end, no terminator. vpr_numcommas gives their count,
// so that the length is known before a byte is written: rt_numlen(num) plus it. A
// number that is not finite is written as it is.
char* vpr_numwrite(char* out, const rt_num& num);
inline std::size_t vpr_numcommas(const rt_num& num) {
    return num.finite && num.whole > 0 ? static_cast<std::size_t>((num.whole - 1) / 3) : 0;
}

// The rendering of x under the first format form, into text of VPR_WORK bytes, its
// length in *len: the text in front of the conversion that takes the value, the number
// (an integer at its kind's width and signedness, grouped), the text behind it. A
// finite real whose rendering holds an exponent letter is left to engineering notation
// (the answer false). When it does not fit VPR_TEXT - 1 characters as it stands, the
// padding of the field width gives way first; then a finite real is left to engineering
// notation; then the zeros that the precision puts in front of an integer, or behind an
// infinity or not-a-number, give way; last the text behind the number is cut.
bool vpr_fit(const vpr_val& x, const char* form, char* text, std::size_t* len);
