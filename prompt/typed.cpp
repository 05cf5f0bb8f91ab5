// The typed calls: the variable's type checked against the kind the format code names,
// then the same work as the untyped call, with the code classified once.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "prompt/prompt.h"
#include "prompt/vin_internal.h"
#include "prompt/vpr_internal.h"
#include "runtime/console.h"
#include "runtime/ctypes.h"

// The header's table of types is this system's widths.
static_assert(std::is_same_v<rt_cshort, std::int16_t> && std::is_same_v<rt_cint, std::int16_t>);
static_assert(std::is_same_v<rt_cushort, std::uint16_t> && std::is_same_v<rt_cuint, std::uint16_t>);
static_assert(std::is_same_v<rt_clong, std::int32_t> && std::is_same_v<rt_culong, std::uint32_t>);

namespace {

bool terminated(const void* text, std::size_t size) {
    return std::memchr(text, 0, size) != nullptr;
}

// Whether a variable of the type holds a value of the kind code, for every kind but
// text. A char array holds a char in its first element.
bool holds(std::int8_t code, vartype type) {
    switch (code) {
        case CF_CHAR:
            return type == VT_CHAR || type == VT_TEXT;
        case CF_SHORT:
        case CF_INT:
            return type == VT_I16;
        case CF_USHORT:
        case CF_UINT:
            return type == VT_U16;
        case CF_LONG:
            return type == VT_I32;
        case CF_ULONG:
            return type == VT_U32;
        case CF_FLOAT:
            return type == VT_FLOAT;
        case CF_DOUBLE:
            return type == VT_DOUBLE;
        default:
            return false;
    }
}

}  // namespace

void vin_typed(const char* label, void* var, vartype type, std::size_t size, const char* fmt,
               double def, const char* unit) {
    rt_concall call;  // the prompt and the read of its answer, whole
    vin_head(label);
    std::int8_t code = cf(fmt);
    // A text is shown before it is replaced, so it must be terminated as well as fit.
    bool fits =
        var && (code == CF_STRING ? type == VT_TEXT && size >= VIN_TEXT && terminated(var, size)
                                  : holds(code, type));
    vin_ask(var, fmt, fits ? code : std::int8_t{CF_BAD}, def, unit);
}

void vpr_typed(const char* label, const void* value, vartype type, std::size_t size,
               const char* fmt) {
    rt_concall call;  // the call's output, "cf ERROR" included, in one piece
    std::int8_t code = cf(fmt);
    bool fits = value && (code == CF_STRING ? type == VT_TEXT && terminated(value, size)
                                            : holds(code, type));
    vpr_show(label ? label : "", value, fmt, fits ? code : std::int8_t{CF_BAD});
}

int ndec_typed(const void* value, vartype type, const char* fmt) {
    std::int8_t code = cf(fmt);
    bool fits = value && (code == CF_FLOAT || code == CF_DOUBLE) && holds(code, type);
    return fits ? ndec_code(value, fmt, code) : NDEC_MAX;
}
