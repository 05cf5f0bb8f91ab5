// The prompted input that asks again: an answer that gives no good value gets one line
// saying what is wanted, and the same prompt once more, until an answer is taken, the
// default is chosen by an empty one, or the input ends.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "prompt/answer.h"
#include "prompt/prompt.h"
#include "prompt/vin_internal.h"
#include "prompt/vpr_internal.h"
#include "runtime/fp/fpenv.h"
#include "runtime/io/chars.h"
#include "runtime/io/console.h"
#include "runtime/num/cwidths.h"
#include "runtime/num/fpbits.h"
#include "runtime/num/narrow.h"

namespace {

constexpr std::size_t VINR_WANT = 79;  // the characters of a refusal line, as the unit allows

// The order of doubles as whole numbers, from the bits: a comparison in floating point
// would raise flags of its own on some processors. Both zeros are 0.
std::int64_t order(double x) {
    std::uint64_t b = rt_dbits(x);
    auto mag = static_cast<std::int64_t>(b & ~RT_DBL_SIGN);
    return b & RT_DBL_SIGN ? -mag : mag;
}

// The nearest float of x, as a double; beyond the float range an infinity, where a store
// as a float would overflow.
double nearest_float(double x) {
    if (rt_beyond_float(x)) return rt_dofbits((rt_dbits(x) & RT_DBL_SIGN) | RT_DBL_INF);
    return rt_widen(rt_tofloat(x));
}

constexpr std::int64_t WHOLE_FAR = std::int64_t{1} << 62;  // beyond every kind's range

// The whole number next to x upward (ceil) or downward, within +-WHOLE_FAR.
std::int64_t whole_next(double x, bool up) {
    bool neg = rt_dsign(x);
    if (rt_dmag(x) >= rt_dbits(0x1p62)) return neg ? -WHOLE_FAR : WHOLE_FAR;
    rt_dsig d = rt_dsplit(rt_dmag(x));
    std::uint64_t t = 0;
    bool frac = false;
    if (d.exp >= 0) {
        t = d.sig << d.exp;
    } else if (d.exp > -64) {
        t = d.sig >> -d.exp;
        frac = (d.sig & ((std::uint64_t{1} << -d.exp) - 1)) != 0;
    } else {
        frac = d.sig != 0;
    }
    auto v = static_cast<std::int64_t>(t);
    if (neg) v = -v;
    if (frac && up != neg) v += up ? 1 : -1;
    return v;
}

// What the call takes: the caller's limits, when lo <= hi (neither a NaN), as the
// kind compares them; for a whole-number kind the whole numbers between them, within the
// kind's range.
struct wanted {
    std::int8_t code;
    char letter;       // a real's conversion letter
    bool limited;      // a real kind with limits, or a char or text answer required
    double lo, hi;     // a real kind's limits, a float's rounded to floats
    std::int64_t wlo;  // a whole-number kind's range
    std::int64_t whi;
    const char* unit;  // as the prompt shows it
    std::size_t unitlen;
};

wanted limits_of(std::int8_t code, const fmt_code& f, double lo, double hi, const char* unit) {
    wanted w{code, f.conv ? *f.conv : 'f', false, lo, hi, 0, 0, unit, vin_unitlen(unit)};
    bool given = !rt_isnan(lo) && !rt_isnan(hi) && order(lo) <= order(hi);
    if (code == CF_CHAR || code == CF_STRING) {
        w.limited = !rt_isnan(lo) && order(lo) >= order(1.0);
    } else if (vpr_isreal(code)) {
        w.limited = given;
        if (given && code == CF_FLOAT) w.lo = nearest_float(lo), w.hi = nearest_float(hi);
    } else {
        vin_range(code, &w.wlo, &w.whi);
        if (given) {
            std::int64_t a = whole_next(lo, true), b = whole_next(hi, false);
            if (a > w.wlo) w.wlo = a;
            if (b < w.whi) w.whi = b;
        }
    }
    return w;
}

// Whether only blanks, or the prompt's unit between blanks, follow a number: the text
// from s to the end of what counts of the answer (end).
bool only_unit(const char* s, const char* end, const wanted& w) {
    while (s < end && rt_isspace(*s))
        ++s;
    if (w.unitlen && static_cast<std::size_t>(end - s) >= w.unitlen &&
        std::memcmp(s, w.unit, w.unitlen) == 0)
        s += w.unitlen;
    while (s < end && rt_isspace(*s))
        ++s;
    return s == end;
}

// Reads a number answer as the kind into out, within what is wanted; false refuses it.
bool take_number(const char* line, const wanted& w, vin_val* out) {
    const char* end;
    const char* counted = line + strnlen(line, VIN_KEEP);
    if (vpr_isreal(w.code)) {
        double d;
        if (!ans_real(line, &d, &end) || end > counted || !only_unit(end, counted, w)) return false;
        if (!rt_isfinite(d) || (w.code == CF_FLOAT && rt_beyond_float(d))) return false;
        double stored = d;
        if (w.code == CF_FLOAT) stored = rt_widen(out->f = rt_tofloat(d));
        if (w.limited && (order(stored) < order(w.lo) || order(stored) > order(w.hi))) return false;
        if (w.code == CF_DOUBLE) out->d = d;
        return true;
    }
    bool neg;
    std::uint64_t mag;
    if (!ans_whole(line, &neg, &mag, &end) || end > counted || !only_unit(end, counted, w))
        return false;
    auto v = static_cast<std::int64_t>(mag);  // at most ANS_HUGE
    if (neg) v = -v;
    if (v < w.wlo || v > w.whi) return false;
    vin_putbits(w.code, static_cast<std::uint64_t>(v), out);
    return true;
}

// Writes the value as the display shows it under the kind and its letter alone into text
// (VPR_WORK bytes); returns its length.
std::size_t shown(const wanted& w, const vin_val& v, char* text) {
    static const char* const CODES[] = {"c", "s", "hd", "hu", "d", "u", "ld", "lu"};
    char fmt[3] = {'l', w.letter, 0};
    const char* code = w.code == CF_FLOAT ? fmt + 1 : w.code == CF_DOUBLE ? fmt : CODES[w.code];
    vpr_val x = vpr_fetch(w.code, &v, code);
    return vpr_render(&x, text);
}

// The line of a refusal: two blanks, what is wanted, the unit as far as the line allows.
void refuse(const wanted& w) {
    char line[2 * VPR_WORK + 40];
    std::size_t n = 0;
    auto add = [&](const char* s, std::size_t len) {
        std::memcpy(line + n, s, len);
        n += len;
    };
    auto add_value = [&](const vin_val& v) { n += shown(w, v, line + n); };
    if (w.code == CF_CHAR || w.code == CF_STRING) {
        rt_puts("  an answer is needed");
        return;
    }
    vin_val a, b;
    if (vpr_isreal(w.code)) {
        static constexpr char NUMBER[] = "  a number";
        add(NUMBER, sizeof NUMBER - 1);
        if (w.limited) {
            if (w.code == CF_FLOAT)
                a.f = rt_tofloat(w.lo), b.f = rt_tofloat(w.hi);
            else
                a.d = w.lo, b.d = w.hi;
        }
    } else {
        static constexpr char WHOLE[] = "  a whole number";
        add(WHOLE, sizeof WHOLE - 1);
        vin_putbits(w.code, static_cast<std::uint64_t>(w.wlo), &a);
        vin_putbits(w.code, static_cast<std::uint64_t>(w.whi), &b);
    }
    if (w.limited || !vpr_isreal(w.code)) {
        add(" from ", 6);
        add_value(a);
        add(" to ", 4);
        add_value(b);
    }
    if (w.unitlen && n + 1 < VINR_WANT) {
        std::size_t u = w.unitlen < VINR_WANT - n - 1 ? w.unitlen : VINR_WANT - n - 1;
        add(" ", 1);
        add(w.unit, u);
    }
    line[n] = 0;
    rt_puts(line);
}

}  // namespace

int vinr_ask(const char* label, void* var, const char* fmt, const fmt_code& f, std::int8_t code,
             double def, const char* unit, double lo, double hi) {
    if (code < 0) {
        rt_puts("VIN ERROR");
        return VIN_ERROR;
    }
    wanted w = limits_of(code, f, lo, hi, unit);
    char line[VIN_LINE];
    for (bool first = true;; first = false) {
        if (!first) vin_head(label);
        bool got = vin_prompt(var, fmt, f, code, def, unit, line);
        if (code == CF_STRING) {
            if (!got) return VIN_END;
            if (vin_text(var, line)) return VIN_VALUE;
            if (!w.limited) return VIN_EMPTY;
        } else {
            vin_val v;
            int result = VIN_VALUE;
            if (!got)
                result = VIN_END;
            else if (code == CF_CHAR ? *line == 0 : vin_blank(line))
                result = VIN_EMPTY;
            else if (code == CF_CHAR)
                v.c = *line;
            else if (!take_number(line, w, &v))
                result = VIN_NOVALUE;
            // A required char refuses the empty answer; any other empty one, and the end
            // of input, take the default as it is.
            if (result == VIN_EMPTY && code == CF_CHAR && w.limited) result = VIN_NOVALUE;
            if (result != VIN_NOVALUE) {
                if (result != VIN_VALUE) vin_convert(code, def, &v);
                vin_store(var, code, v);
                return result;
            }
        }
        refuse(w);
    }
}

int prompt_c::vinr(const char* label, void* var, const char* fmt, double def, const char* unit,
                   double lo, double hi) {
    rt_fpcall fp;
    rt_concall call;  // the prompts, the refusals and the reads of the answers, whole
    vin_head(label);
    fmt_code f = fmt_read(fmt);
    fmt_report(f);
    return vinr_ask(label, var, fmt, f, var ? f.code : std::int8_t{CF_BAD}, def, unit, lo, hi);
}
