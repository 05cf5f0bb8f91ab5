#include <cstdint>
#include <cstring>

#include "prompt/prompt.h"
#include "prompt/stages.h"
#include "runtime/console.h"
#include "runtime/ctypes.h"
#include "runtime/format.h"
#include "runtime/fpenv.h"

namespace {

// The value handed to the formatter, read as the classified kind and no further.
rt_val fetch(std::int8_t code, const void* value) {
    switch (code) {
        case CF_CHAR:
            return rt_int(*static_cast<const signed char*>(value));
        case CF_STRING:
            return rt_text(static_cast<const char*>(value));
        case CF_SHORT:
            return rt_int(*static_cast<const rt_cshort*>(value));
        case CF_USHORT:
            return rt_uint(*static_cast<const rt_cushort*>(value));
        case CF_INT:
            return rt_int(*static_cast<const rt_cint*>(value));
        case CF_UINT:
            return rt_uint(*static_cast<const rt_cuint*>(value));
        case CF_LONG:
            return rt_int(*static_cast<const rt_clong*>(value));
        case CF_ULONG:
            return rt_uint(*static_cast<const rt_culong*>(value));
        case CF_FLOAT:
            return rt_real(rt_widen(*static_cast<const float*>(value)));
        default:
            return rt_real(*static_cast<const double*>(value));
    }
}

}  // namespace

void vpr(const char* label, const void* value, const char* fmt) {
    vpr_show(label, value, fmt, cf(fmt));
}

void vpr_show(const char* label, const void* value, const char* fmt, std::int8_t code) {
    char text[VPR_TEXT];
    char form[VPR_FORM];

    if (code < 0) {
        rt_puts("vpr ERROR");
        return;
    }

    // The first format: the format code itself when it holds a '%', else '%' and it.
    bool own = std::strchr(fmt, '%') != nullptr;
    form[0] = 0;
    if (!own) append(form, sizeof form, "%");
    append(form, sizeof form, fmt);

    rt_val v = fetch(code, value);
    bool real = code == CF_FLOAT || code == CF_DOUBLE;
    bool finite = real && !rt_isnan(v.d) && !rt_isinf(v.d);
    const char* letter = real ? realletter(fmt) : nullptr;
    bool eng;
    if (real && !own && finite && (*letter == 'e' || *letter == 'E')) {
        // Under e and E every finite value renders with its exponent letter, which
        // the engineering stage replaces whatever the decimals: no first rendering.
        eng = true;
    } else {
        if (real && !own) {
            // The built real format: "%.", the fewest decimals, l for a double, the
            // conversion letter and all that follows it. Values that are not finite get
            // no decimals.
            int dec = finite ? ndec(value, fmt) : 0;
            realformat(form, dec, code == CF_DOUBLE, *letter);
            append(form, sizeof form, letter + 1);
        }
        rt_snprintf(text, sizeof text, form, v);
        eng = finite && std::strpbrk(text, "eE") != nullptr;
    }
    if (eng) vpr_eng(code, value, fmt, text, sizeof text, form, sizeof form);
    if (code > CF_USHORT) vpr_group(text, sizeof text, eng);

    if (*label) rt_printf("%s = ", rt_text(label));
    bool newline = std::strchr(fmt, '\n') && !std::strchr(text, '\n');
    rt_printf(newline ? "%s\n" : "%s", rt_text(text));
}
