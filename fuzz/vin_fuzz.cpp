// vin with any format code, a unit of up to 34 characters, any default and any answer
// bytes. Input: a length byte and the format code, a length byte and the unit, 8 bytes
// of the default, then standard input. The variable is a local of exactly its kind's
// type and size, passed through the typed call, so that any byte written beyond it is
// caught. The only floating-point stops allowed are the defined ones: a default outside
// its kind's range, a float answer beyond the float range within the characters that
// count.
// Built with FUZZ_VINR, the same for vinr, with 16 more bytes of the limits lo and hi
// behind the default: it refuses a float answer beyond the range, so only the default
// may stop it, and it must return one of its four results.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "fuzz/harness.h"
#include "prompt/prompt.h"
#include "runtime/fp/fpenv.h"
#include "runtime/io/console.h"
#include "runtime/num/fpbits.h"
#include "runtime/num/narrow.h"
#include "runtime/num/realscan.h"

namespace {

struct call {
    char fmt[20];
    char unit[35];
    double def, lo, hi;
};

template <typename V>
void ask_var(const call* c, V&& var) {
    const char* fmt = c->fmt;  // a code made at run time: checked when the call runs
#ifdef FUZZ_VINR
    int r = vinr("Value", var, fmt, c->def, c->unit, c->lo, c->hi);
    if (r != VIN_VALUE && r != VIN_EMPTY && r != VIN_END && r != VIN_ERROR) std::abort();
#else
    int r = vin("Value", var, fmt, c->def, c->unit);
    if (r < VIN_ERROR || r > VIN_END) std::abort();
#endif
}

template <typename T>
void ask(const call* c) {
    T var{};
    ask_var(c, &var);
}

void ask_text(const call* c) {
    char var[40] = "old text";
    ask_var(c, var);
}

// vin with a variable of the kind of c's format code.
void ask_kind(void* arg) {
    const call* c = static_cast<const call*>(arg);
    switch (cf(c->fmt)) {
        case CF_CHAR:
            return ask<char>(c);
        case CF_STRING:
            return ask_text(c);
        case CF_SHORT:
        case CF_INT:
            return ask<std::int16_t>(c);
        case CF_USHORT:
        case CF_UINT:
            return ask<std::uint16_t>(c);
        case CF_LONG:
            return ask<std::int32_t>(c);
        case CF_ULONG:
            return ask<std::uint32_t>(c);
        case CF_FLOAT:
            return ask<float>(c);
        default:
            return ask<double>(c);
    }
}

// Takes a counted text of at most max bytes from the input.
bool take(const std::uint8_t*& p, const std::uint8_t* end, char* out, std::size_t max) {
    if (p == end) return false;
    std::size_t n = *p++ % (max + 1);
    if (static_cast<std::size_t>(end - p) < n) return false;
    std::memcpy(out, p, n);
    out[n] = 0;
    p += n;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t* p = data;
    const std::uint8_t* end = data + size;
    call c{};
    if (!take(p, end, c.fmt, 19) || !take(p, end, c.unit, 34) || end - p < 8) return 0;
    std::memcpy(&c.def, p, 8);
    p += 8;
#ifdef FUZZ_VINR
    if (end - p < 16) return 0;
    std::memcpy(&c.lo, p, 8);
    std::memcpy(&c.hi, p + 8, 8);
    p += 16;
    constexpr bool answer_stops = false;
#else
    constexpr bool answer_stops = true;
#endif

    // The first answer line, for the float range rule: a number counts when it ends
    // within the first 39 characters.
    char line[64];
    fuzz_run(
        p, static_cast<std::size_t>(end - p),
        [](void* l) { rt_getline(static_cast<char*>(l), 64); }, line);
    double answer = 0;
    const char* stop_at;
    bool answer_beyond = rt_strtoreal(line, &answer, &stop_at) == 1 && stop_at - line <= 39 &&
                         rt_beyond_float(answer);

    int status = fuzz_run(p, static_cast<std::size_t>(end - p), ask_kind, &c);
    if (status == 0) return 0;

    std::int8_t code = cf(c.fmt);
    bool integer = code >= 0 && code != CF_STRING && code < CF_FLOAT;
    bool int_default_bad =
        rt_isnan(c.def) || !(std::isgreaterequal(c.def, -0x1p63) && std::isless(c.def, 0x1p63));
    bool allowed = (status == 129 && integer && int_default_bad) ||
                   (status == 132 && code == CF_FLOAT &&
                    (rt_beyond_float(c.def) || (answer_stops && answer_beyond)));
    if (!allowed) std::abort();
    return 0;
}
