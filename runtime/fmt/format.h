// Formatted output of at most one value, into a bounded buffer or to standard output.
//
// A format is literal text, "%%", and conversions "%[flags][width][.precision][hlL]conv"
// with flags - + blank 0 #, conv one of d i u c s f F e E g G. The first valid
// conversion takes the value; a second one, a conversion whose value is missing or of
// the wrong kind, and a '%' with no valid conversion behind it are written as they
// stand. The engine never reads a value it was not given.
//
// Integer kinds are this system's: d and i print an int of 16 bits, or a long of 32
// bits with l or L; u an unsigned int of 16 bits, or of 32 bits with l or L; h keeps
// 16 bits. The value is reduced to that width first, keeping its low bits. c prints the
// low 8 bits of an integer. Reals print from a double whatever the length letter; an
// integer value under a real conversion is widened to double, the engine's one
// floating-point operation: exact, so no mode changes it and it raises no flag, for an
// integer of at most 53 bits, and the library hands it none wider than 32 (this
// system's kinds). The rest of the engine computes in integers from the bits.
//
// Reals: the value is first reduced to 16 significant digits, rounded to nearest with
// ties to even; the digits asked for come from that form, the last one rounded half away
// from zero on the next digit of the form, and digits beyond the 16th are 0. A negative
// value that rounds to zero keeps its minus sign, negative zero gets none. The exponent
// of e and E has a sign and at least two digits. An infinity prints "1.#INF" and a
// not-a-number "1.#QNAN", with a minus sign when the sign bit is set, padded with
// zeros to the precision when that asks for more decimals than the text has (never cut,
// and under g only with #); a field width pads them with blanks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/num/realtext.h"

enum rt_vkind : std::uint8_t { RT_VNONE, RT_VINT, RT_VUINT, RT_VREAL, RT_VTEXT };

// One value for the engine, tagged with its kind.
struct rt_val {
    rt_vkind kind = RT_VNONE;
    union {
        std::int64_t i;
        std::uint64_t u;
        double d;
        const char* s;
    };
};

inline rt_val rt_int(std::int64_t v) {
    rt_val r;
    r.kind = RT_VINT;
    r.i = v;
    return r;
}
inline rt_val rt_uint(std::uint64_t v) {
    rt_val r;
    r.kind = RT_VUINT;
    r.u = v;
    return r;
}
inline rt_val rt_real(double v) {
    rt_val r;
    r.kind = RT_VREAL;
    r.d = v;
    return r;
}
inline rt_val rt_text(const char* v) {
    rt_val r;
    r.kind = RT_VTEXT;
    r.s = v;
    return r;
}

// Returns the length stored in buf, unlike snprintf, which returns the length the whole
// text would need. Renders fmt with v into buf of size bytes, always terminated; a text
// that does not fit is cut to size - 1 bytes. With size 0 nothing is stored.
std::size_t rt_snprintf(char* buf, std::size_t size, const char* fmt, rt_val v = {});

// Renders fmt with v to standard output through the console.
void rt_printf(const char* fmt, rt_val v = {});

// Where the conversion that takes v stands in fmt, found as the engine finds it ("%%" is
// a '%', a '%' without a valid conversion behind it stands as text, a conversion with no
// value for it stands as it is): for a caller that renders the pieces around it apart.
struct rt_convat {
    const char* pct;    // its '%'
    const char* width;  // behind the flags
    const char* len;    // behind the precision: the length letters
    const char* conv;   // the conversion letter; the text behind it follows
    std::uint64_t w;    // the width, 0 when none
    std::uint64_t p;    // the precision, 0 when none
    bool hasprec;
    bool alt;  // '#'
};

// Finds the conversion of fmt that takes v; false when none does.
bool rt_findconv(const char* fmt, const rt_val& v, rt_convat* at);

// One conversion's field as the engine lays it out, its length and shape known before a
// byte of it is written: the number with its sign (for c and s, the characters as its one
// piece and no sign), the width, and what pads it: blanks in front; zeros behind the sign
// under '0' (a finite number, an integer without a precision) unless '-'; blanks behind
// under '-'. The pieces point into num's own buffer or into the value's text: a field is
// used where it is laid out, not copied.
struct rt_field {
    rt_num num;
    std::uint64_t width;
    bool zeros;
    bool left;
};

// Lays out the one conversion that conv holds, whole ('%', flags, width, precision,
// length letters and letter, nothing behind), for v, as the engine renders it; false when
// conv is not one conversion or it does not take v.
bool rt_layconv(const char* conv, const rt_val& v, rt_field* f);

// Writes the field f into buf of size bytes, always terminated, cut as rt_snprintf cuts;
// returns the length stored.
std::size_t rt_putfield(char* buf, std::size_t size, const rt_field& f);
