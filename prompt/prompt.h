// Console value prompting: ask for a value of one of ten kinds with a default, or show
// one, reals with the fewest decimals, in engineering notation and with digit grouping.
//
// A format code names the kind, like the conversions of printf: "lf" a double, "d" an
// int, "hu" an unsigned short, "s" a text, with or without a leading '%'. The variable
// behind a value pointer must be of the kind the code names:
//   CF_CHAR char              CF_STRING char[40], a terminated text
//   CF_SHORT, CF_INT std::int16_t          CF_USHORT, CF_UINT std::uint16_t
//   CF_LONG std::int32_t      CF_ULONG std::uint32_t
//   CF_FLOAT float            CF_DOUBLE double
//
// Example:
//   double width;
//   vin("Width", &width, "lf", 2.5, "mm");   // Width [2.5 mm] ?
//   vpr("Width", &width, "lf\n");            // Width = 2.5
//
// Nothing is kept between calls and nothing is allocated. A display works in a text of
// 39 characters and a format of 19 (a longer format code is cut to what fits, and a unit
// to 34 characters). A number shown is the number held: when its rendering would outgrow
// the text, the padding of a field width gives way first, a real is then shown in
// engineering notation, the zeros an integer's precision puts in front give way, and
// only the text behind the number is cut. A bad format code prints "cf ERROR", then
// "vpr ERROR" or "VIN ERROR", each as a line, and the call returns.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Conversion codes, as cf gives them; every negative code is a bad one.
enum {
    CF_BAD = -1,
    CF_CHAR = 0,
    CF_STRING = 1,
    CF_SHORT = 2,
    CF_USHORT = 3,
    CF_INT = 4,
    CF_UINT = 5,
    CF_LONG = 6,
    CF_ULONG = 7,
    CF_FLOAT = 8,
    CF_DOUBLE = 9
};

static const double NDEC_EPS = 1e-9;  // absolute read-back tolerance of ndec
enum { NDEC_MAX = 10 };               // ndec's answer when no count from 0 to 9 reads back

// The conversion code a format code names; a negative code, after printing
// "cf ERROR" as a line, when it names none.
int8_t cf(const char* fmt);

// The fewest decimals, 0 to 9, at which the real *value (a float when fmt classifies as
// CF_FLOAT, else a double) printed under fmt's real conversion reads back within
// NDEC_EPS; NDEC_MAX when none does or the value is not finite, 0 when fmt has no real
// conversion letter or value is null (nothing is read then).
int ndec(const void* value, const char* fmt);

// Shows *value under fmt on standard output, behind "label = " when label is not empty.
// Reals without a '%' in fmt get the fewest decimals; a real whose text has an
// exponent is shown as a mantissa, a blank, E and a multiple of three (12.5 E3); ints,
// longs and reals get commas between groups of three digits. Infinities and
// not-a-number show as 1.#INF, -1.#INF and 1.#QNAN, zero under e or E as 0 E0. A null
// label is an empty one; a null value or format code prints "vpr ERROR" as a line (after
// "cf ERROR" for the format code) and reads nothing.
void vpr(const char* label, const void* value, const char* fmt);

// Asks "label [default unit] ? " and reads one answer line (39 characters are kept,
// the rest of a longer line is dropped). Stores the answer's value in *var, or the
// default converted to the kind when the answer yields none (empty, not a number, end
// of input); a text variable is replaced by a non-empty answer and kept otherwise.
// The default of an integer kind is truncated to a 64-bit whole number whose low bits
// are kept; a default outside that range, or outside the float range for a float, ends
// the program with the floating-point stop, as does a float answer beyond that range.
void vin(const char* label, void* var, const char* fmt, double def, const char* unit);

// Sets the floating-point behaviour the library's numbers are defined with: arithmetic in
// the extended format rounding to nearest, and invalid operation, division by zero and
// overflow ending the program with a report on standard error and the exit status 129,
// 131 or 132. The program asks for it, first thing in main; linking the library alone
// changes nothing.
void rt_fpinit(void);

#ifdef __cplusplus
}
#endif
