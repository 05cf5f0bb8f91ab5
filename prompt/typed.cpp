// The typed calls: the variable's type checked against the kind the format code names,
// then the same work as the plain call, with the code classified once.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "prompt/prompt.h"
#include "prompt/vin_internal.h"
#include "prompt/vpr_internal.h"
#include "runtime/fp/fpenv.h"
#include "runtime/io/console.h"
#include "runtime/num/cwidths.h"

// The header's table of types is this system's widths.
static_assert(std::is_same_v<rt_cshort, std::int16_t> && std::is_same_v<rt_cint, std::int16_t>);
static_assert(std::is_same_v<rt_cushort, std::uint16_t> && std::is_same_v<rt_cuint, std::uint16_t>);
static_assert(std::is_same_v<rt_clong, std::int32_t> && std::is_same_v<rt_culong, std::uint32_t>);

using prompt_detail::accepts;

namespace {

bool terminated(const void* text, std::size_t size) {
    return std::memchr(text, 0, size) != nullptr;
}

}  // namespace

namespace {

// The typed check of vin and vinr: the kind the code names, or CF_BAD for a variable that
// cannot hold it. A text is shown before it is replaced, so it must be terminated as well
// as fit; the room is tested first, as a char pointer's size says only that its char is
// there.
std::int8_t checked(const void* var, int type, std::size_t size, const fmt_code& f) {
    std::int8_t code = f.code;
    bool fits = var && code >= 0 && accepts(prompt_detail::CALL_VIN, code, type, size) &&
                (code != CF_STRING || terminated(var, size));
    return fits ? code : std::int8_t{CF_BAD};
}

}  // namespace

int vin_typed(const char* label, void* var, int type, std::size_t size, const char* fmt, double def,
              const char* unit) {
    if (type == PROMPT_VT_VOID) return prompt_c::vin(label, var, fmt, def, unit);
    rt_fpcall fp;
    rt_concall call;  // the prompt and the read of its answer, whole
    vin_head(label);
    fmt_code f = fmt_read(fmt);
    fmt_report(f);
    return vin_ask(var, fmt, f, checked(var, type, size, f), def, unit);
}

int vinr_typed(const char* label, void* var, int type, std::size_t size, const char* fmt,
               double def, const char* unit, double lo, double hi) {
    if (type == PROMPT_VT_VOID) return prompt_c::vinr(label, var, fmt, def, unit, lo, hi);
    rt_fpcall fp;
    rt_concall call;  // the prompts, the refusals and the reads of the answers, whole
    vin_head(label);
    fmt_code f = fmt_read(fmt);
    fmt_report(f);
    return vinr_ask(label, var, fmt, f, checked(var, type, size, f), def, unit, lo, hi);
}

namespace {

void show(const char* label, const void* value, int type, std::size_t size, const char* fmt,
          const char* unit) {
    rt_fpentry fp;
    fmt_code f = fmt_read(fmt);
    std::int8_t code = f.code;
    // A char pointer is a terminated text; a char array must hold its terminator.
    bool fits = value && code >= 0 && accepts(prompt_detail::CALL_VPR, code, type, size) &&
                (code != CF_STRING || type != PROMPT_VT_TEXT || terminated(value, size));
    vpr_show(label ? label : "", value, fmt, f, fits ? code : std::int8_t{CF_BAD}, unit);
}

}  // namespace

void vpr_typed(const char* label, const void* value, int type, std::size_t size, const char* fmt) {
    if (type == PROMPT_VT_VOID) return prompt_c::vpr(label, value, fmt);
    show(label, value, type, size, fmt, nullptr);
}

void vpru_typed(const char* label, const void* value, int type, std::size_t size, const char* fmt,
                const char* unit) {
    if (type == PROMPT_VT_VOID) return prompt_c::vpru(label, value, fmt, unit);
    show(label, value, type, size, fmt, unit ? unit : "");
}

int ndec_typed(const void* value, int type, const char* fmt) {
    if (type == PROMPT_VT_VOID) return prompt_c::ndec(value, fmt);
    rt_fpentry fp;
    fmt_code f = fmt_read(fmt);
    fmt_report(f);
    bool fits = value && accepts(prompt_detail::CALL_NDEC, f.code, type, 0);
    return fits ? ndec_code(value, f, f.code) : NDEC_MAX;
}
