#include <cstdint>
#include <cstring>

#include "prompt/prompt.h"
#include "prompt/stages.h"
#include "runtime/console.h"
#include "runtime/ctypes.h"
#include "runtime/format.h"
#include "runtime/fpenv.h"
#include "runtime/scan.h"

namespace {

constexpr std::size_t VIN_LINE = 40;  // the answer line, terminator included
constexpr std::size_t VIN_TAIL = 40;  // the prompt tail, terminator included
constexpr std::size_t VIN_SCAN = 10;  // the scan format

// A value of any kind but text, as vin converts a default.
union kindval {
    char c;
    rt_cushort uh;
    rt_cuint ui;
    rt_culong ul;
    float f;
    double d;
};

// The default converted to the kind; returns the size of the kind.
std::size_t convert(std::int8_t code, double def, kindval* out) {
    switch (code) {
        case CF_FLOAT:
            out->f = rt_tofloat(def);
            return sizeof out->f;
        case CF_DOUBLE:
            out->d = def;
            return sizeof out->d;
        default:
            break;
    }
    auto whole = static_cast<std::uint64_t>(rt_toint64(def));  // low bits, two's complement
    switch (code) {
        case CF_CHAR:
            out->c = static_cast<char>(whole);
            return sizeof out->c;
        case CF_SHORT:
        case CF_USHORT:
            out->uh = static_cast<rt_cushort>(whole);
            return sizeof out->uh;
        case CF_INT:
        case CF_UINT:
            out->ui = static_cast<rt_cuint>(whole);
            return sizeof out->ui;
        default:
            out->ul = static_cast<rt_culong>(whole);
            return sizeof out->ul;
    }
}

// The scan conversion of the kind.
void scanformat(std::int8_t code, const char* fmt, char* out, std::size_t size) {
    static const char* const fixed[] = {"%c", "", "%hd", "%hu", "%d", "%u", "%ld", "%lu"};
    if (code < CF_FLOAT) {
        rt_snprintf(out, size, "%s", rt_text(fixed[code]));
        return;
    }
    const char* letter = realletter(fmt);
    char conv[2] = {*letter, 0};
    rt_snprintf(out, size, code == CF_DOUBLE ? "%%l%s" : "%%%s", rt_text(conv));
}

}  // namespace

void vin(const char* label, void* var, const char* fmt, double def, const char* unit) {
    char line[VIN_LINE];
    char tail[VIN_TAIL];
    char scan[VIN_SCAN];

    rt_printf("%s [", rt_text(label));
    if (*unit)
        rt_snprintf(tail, sizeof tail, " %.34s] ? ", rt_text(unit));
    else
        rt_snprintf(tail, sizeof tail, "] ? ");

    std::int8_t code = cf(fmt);
    if (code < 0) {
        rt_puts("VIN ERROR");
        return;
    }

    if (code == CF_STRING) {
        char* t = static_cast<char*>(var);
        rt_printf("%s] ? ", rt_text(t));
        rt_getline(line, sizeof line);
        if (*line) std::memcpy(t, line, std::strlen(line) + 1);
        return;
    }

    kindval shown;
    convert(code, def, &shown);
    vpr("", &shown, fmt);
    rt_printf("%s", rt_text(tail));
    rt_getline(line, sizeof line);
    scanformat(code, fmt, scan, sizeof scan);
    if (rt_sscanf(line, scan, var) != 1) {
        kindval stored;
        std::size_t n = convert(code, def, &stored);
        std::memcpy(var, &stored, n);
    }
}
