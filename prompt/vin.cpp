// The prompted input: one prompt, one answer line, one value stored.
#include <cstdint>
#include <cstring>
#include <limits>

#include "prompt/prompt.h"
#include "prompt/vin_internal.h"
#include "prompt/vpr_internal.h"
#include "runtime/fp/fpenv.h"
#include "runtime/io/chars.h"
#include "runtime/io/console.h"
#include "runtime/num/cwidths.h"
#include "runtime/num/narrow.h"
#include "runtime/num/realscan.h"
#include "runtime/num/scan.h"

namespace {

constexpr std::size_t VIN_TAIL = 40;  // the prompt tail, terminator included
static_assert(VIN_TAIL >= 1 + VPR_UNIT + 5);

// The bytes a variable of the kind takes.
std::size_t kindsize(std::int8_t code) {
    switch (code) {
        case CF_CHAR:
            return sizeof(char);
        case CF_SHORT:
        case CF_USHORT:
            return sizeof(rt_cushort);
        case CF_INT:
        case CF_UINT:
            return sizeof(rt_cuint);
        case CF_LONG:
        case CF_ULONG:
            return sizeof(rt_culong);
        case CF_FLOAT:
            return sizeof(float);
        default:
            return sizeof(double);
    }
}

// Scans the answer as the kind into out: VIN_VALUE, or VIN_NOVALUE when it yields no
// value or the value's text goes on past the characters that count (it would be another
// number if cut there), or VIN_RANGE when an integer lies outside its kind's range. A
// real is scanned as a double and only then made a float, so that a refused answer
// beyond the float range is not stored and cannot overflow.
int scan(std::int8_t code, const char* line, vin_val* out) {
    if (code == CF_CHAR) {  // the first character, blank or not
        out->c = *line;
        return VIN_VALUE;
    }
    const char* end;
    if (code >= CF_FLOAT) {
        double d;
        if (rt_strtoreal(line, &d, &end) != 1) return VIN_NOVALUE;
        if (static_cast<std::size_t>(end - line) > VIN_KEEP) return VIN_NOVALUE;
        if (code == CF_FLOAT)
            out->f = rt_tofloat(d);
        else
            out->d = d;
        return VIN_VALUE;
    }
    bool neg;
    std::uint64_t mag;
    if (rt_strtoint(line, &neg, &mag, &end) != 1) return VIN_NOVALUE;
    if (static_cast<std::size_t>(end - line) > VIN_KEEP) return VIN_NOVALUE;
    if (!vin_holds(code, neg, mag)) return VIN_RANGE;
    vin_putbits(code, neg ? 0 - mag : mag, out);
    return VIN_VALUE;
}

// Writes the tail of a prompt: a blank, the unit as the prompt shows it and "] ? ", or
// "] ? " alone for an empty unit.
void tail(const char* unit) {
    char t[VIN_TAIL];
    std::size_t n = 0;
    if (std::size_t u = vin_unitlen(unit)) {
        t[n++] = ' ';
        std::memcpy(t + n, unit, u);
        n += u;
    }
    std::memcpy(t + n, "] ? ", 4);
    rt_out(t, n + 4);
}

}  // namespace

void vin_putbits(std::int8_t code, std::uint64_t bits, vin_val* out) {
    switch (code) {
        case CF_CHAR:
            out->c = static_cast<char>(bits);
            return;
        case CF_SHORT:
        case CF_USHORT:
            out->uh = static_cast<rt_cushort>(bits);
            return;
        case CF_INT:
        case CF_UINT:
            out->ui = static_cast<rt_cuint>(bits);
            return;
        default:
            out->ul = static_cast<rt_culong>(bits);
            return;
    }
}

void vin_convert(std::int8_t code, double def, vin_val* out) {
    switch (code) {
        case CF_FLOAT:
            out->f = rt_tofloat(def);
            return;
        case CF_DOUBLE:
            out->d = def;
            return;
        default:
            break;
    }
    vin_putbits(code, static_cast<std::uint64_t>(rt_toint64(def)), out);
}

void vin_range(std::int8_t code, std::int64_t* lo, std::int64_t* hi) {
    switch (code) {
        case CF_SHORT:
            *lo = std::numeric_limits<rt_cshort>::min(),
            *hi = std::numeric_limits<rt_cshort>::max();
            return;
        case CF_USHORT:
            *lo = 0, *hi = std::numeric_limits<rt_cushort>::max();
            return;
        case CF_INT:
            *lo = std::numeric_limits<rt_cint>::min(), *hi = std::numeric_limits<rt_cint>::max();
            return;
        case CF_UINT:
            *lo = 0, *hi = std::numeric_limits<rt_cuint>::max();
            return;
        case CF_LONG:
            *lo = std::numeric_limits<rt_clong>::min(), *hi = std::numeric_limits<rt_clong>::max();
            return;
        default:
            *lo = 0, *hi = std::numeric_limits<rt_culong>::max();
            return;
    }
}

bool vin_holds(std::int8_t code, bool neg, std::uint64_t mag) {
    std::int64_t lo, hi;
    vin_range(code, &lo, &hi);
    return neg ? mag <= static_cast<std::uint64_t>(-lo) : mag <= static_cast<std::uint64_t>(hi);
}

void vin_store(void* var, std::int8_t code, const vin_val& v) {
    std::memcpy(var, &v, kindsize(code));
}

bool vin_text(void* var, const char* line) {
    std::size_t n = strnlen(line, VIN_KEEP);
    if (n == 0) return false;
    char* t = static_cast<char*>(var);
    std::memcpy(t, line, n);
    t[n] = 0;
    return true;
}

bool vin_blank(const char* line) {
    for (std::size_t i = 0; i < VIN_KEEP && line[i]; ++i)
        if (!rt_isspace(line[i])) return false;
    return true;
}

std::size_t vin_unitlen(const char* unit) {
    return unit ? strnlen(unit, VPR_UNIT) : 0;
}

void vin_head(const char* label) {
    // One output call: one write on a terminal.
    if (label) rt_outpart(label, std::strlen(label));
    rt_out(" [", 2);
}

bool vin_prompt(const void* var, const char* fmt, const fmt_code& f, std::int8_t code, double def,
                const char* unit, char* line) {
    if (code == CF_STRING) {
        const char* t = static_cast<const char*>(var);
        rt_outpart(t, std::strlen(t));
        rt_out("] ? ", 4);
    } else {
        vin_val shown;
        vin_convert(code, def, &shown);
        vpr_show("", &shown, fmt, f, code, nullptr);
        tail(unit);
    }
    return rt_getline(line, VIN_LINE);
}

int vin_ask(void* var, const char* fmt, const fmt_code& f, std::int8_t code, double def,
            const char* unit) {
    if (code < 0) {
        rt_puts("VIN ERROR");
        return VIN_ERROR;
    }
    char line[VIN_LINE];
    bool got = vin_prompt(var, fmt, f, code, def, unit, line);

    if (code == CF_STRING) {
        if (!got) return VIN_END;
        return vin_text(var, line) ? VIN_VALUE : VIN_EMPTY;
    }

    // Scanned into a copy first: the variable is written once, with the value or the
    // default, and never with more bytes than its kind takes.
    vin_val got_val;
    int result;
    if (!got)
        result = VIN_END;
    else if (code == CF_CHAR ? *line == 0 : vin_blank(line))
        result = VIN_EMPTY;
    else
        result = scan(code, line, &got_val);
    if (result != VIN_VALUE) vin_convert(code, def, &got_val);
    vin_store(var, code, got_val);
    return result;
}

int prompt_c::vin(const char* label, void* var, const char* fmt, double def, const char* unit) {
    rt_fpcall fp;
    rt_concall call;  // the prompt and the read of its answer, whole
    vin_head(label);
    fmt_code f = fmt_read(fmt);
    fmt_report(f);
    return vin_ask(var, fmt, f, var ? f.code : std::int8_t{CF_BAD}, def, unit);
}
