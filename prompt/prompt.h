// Console value prompting: ask for a value of one of ten kinds with a default, or show
// one, reals with the fewest decimals, in engineering notation and with digit grouping.
//
// A format code names the kind, like the conversions of printf: "lf" a double, "d" an
// int, "hu" an unsigned short, "s" a text, with or without a leading '%'. The letters c
// and s decide the kind wherever they stand in the code: "lf cm" is a char code and
// "lf ms" a text code, so a unit belongs in vin's unit parameter, not in the code. The
// variable behind a value pointer must be of the kind the code names:
//   CF_CHAR char              CF_STRING char[40], a terminated text
//   CF_SHORT, CF_INT std::int16_t          CF_USHORT, CF_UINT std::uint16_t
//   CF_LONG std::int32_t      CF_ULONG std::uint32_t
//   CF_FLOAT float            CF_DOUBLE double
// From C++ the calls check this themselves (the typed calls at the end of this header);
// from C, or through a void pointer, the caller's word is taken.
//
// Example:
//   double width;
//   vin("Width", &width, "lf", 2.5, "mm");   // Width [2.5 mm] ?
//   vpr("Width", &width, "lf\n");            // Width = 2.5
//
// What the library owns, and what a program that links it does:
// - Floating-point behaviour: the library changes nothing in its host. A program that
//   wants the system's own (traps that end the program with a report) calls rt_fpinit()
//   first thing in main.
// - Standard output goes through the library's buffer, every "\n" written as CR LF: on a
//   terminal before each call returns, to a file or a pipe in blocks and at the end of
//   the program. A program that also writes with stdio calls fflush(stdout) before a
//   call of the library and rt_conflush() before it writes itself, or the two streams
//   come out of order.
// - Standard input belongs to one reader: the library reads ahead in blocks, so an fgets
//   after vin finds what vin has already taken.
// - Threads and signals: calls may come from several threads at once. Each call's output
//   comes out whole, and vin's prompt with the read of its answer, as stdio keeps each of
//   its calls whole; a thread waiting for its answer holds the other threads' calls back
//   until it has the line. As with stdio, a signal handler must not call the library: it
//   may have interrupted a call that holds it.
//
// Nothing is kept between calls and nothing is allocated. A display works in a text of
// 39 characters and a format of 19 (a longer format code is cut to what fits, and a unit
// to 34 characters). A number shown is the number held: when its rendering would outgrow
// the text, the padding of a field width gives way first, a real is then shown in
// engineering notation, the zeros an integer's precision puts in front give way, and
// only the text behind the number is cut. A bad format code prints "cf ERROR", then
// "vpr ERROR" or "VIN ERROR", each as a line, and the call returns. A null label or unit
// is empty text, a null format code a bad one; a null variable gives "VIN ERROR" as a
// line.
#pragma once

#include <stdint.h>

#include "prompt/version.h"  // SINEBAR_VERSION and its three numbers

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
// conversion letter or value is null (nothing is read then). Under f and F a value whose
// whole part, with its minus sign, has 80 characters or more gets NDEC_MAX, though it
// would read back exactly without decimals: ndec(&x, "lf") is 10 for x = 1e300.
int ndec(const void* value, const char* fmt);

// Shows *value under fmt on standard output, behind "label = " when label is not empty.
// Reals without a '%' in fmt get the fewest decimals; a real whose text has an
// exponent is shown as a mantissa, a blank, E and a multiple of three (12.5 E3); ints,
// longs and reals get commas between groups of three digits. Infinities and
// not-a-number show as 1.#INF, -1.#INF and 1.#QNAN, zero under e or E as 0 E0. A null
// label is an empty one; a null value or format code prints "vpr ERROR" as a line (after
// "cf ERROR" for the format code) and reads nothing.
void vpr(const char* label, const void* value, const char* fmt);

// Asks "label [default unit] ? " and reads one answer line. Stores the answer's value in
// *var, or the default converted to the kind when the answer yields none (empty, not a
// number, end of input). Only the first 39 characters of an answer count: a number that
// ends within them is read as typed and the rest of the line ignored; a number that goes
// on past them yields none. A text variable is replaced by the first 39 characters of a
// non-empty answer and kept otherwise.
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

// Writes out what the library has buffered for standard output.
void rt_conflush(void);

#ifdef __cplusplus
}

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Typed calls. From C++, vin, vpr and ndec with a pointer to an arithmetic type or with a
// char array check that the variable is of the type the classified format code needs
// (the table at the top; a char array of at least 40 holding a terminated text for vin's
// CF_STRING, any char array holding a terminated text for vpr's; under CF_CHAR a char
// array stands for its first char). When it is not, the call behaves as for a bad format
// code without the "cf ERROR" line: vin writes the label, " [" and "VIN ERROR" as a line,
// reads nothing and leaves the variable as it was; vpr writes "vpr ERROR" as a line;
// ndec returns NDEC_MAX. A type that no kind uses (long, long long, bool, long double,
// signed char) is always refused; int is std::int32_t here, so "d" with an int is
// refused and "ld" takes it. ndec takes a float under a CF_FLOAT code and a double under
// CF_DOUBLE and refuses every other kind. A matching call does exactly what the untyped
// call does. A void or unsigned char pointer (raw storage) takes the untyped call, on
// the caller's word.

// The types of variable that the typed calls tell apart.
enum vartype : unsigned char {
    VT_OTHER,  // a type that no kind uses
    VT_CHAR,
    VT_TEXT,  // a char array
    VT_I16,
    VT_U16,
    VT_I32,
    VT_U32,
    VT_FLOAT,
    VT_DOUBLE
};

// The typed calls' entries; size is a char array's length. Callers use the overloads.
void vin_typed(const char* label, void* var, vartype type, std::size_t size, const char* fmt,
               double def, const char* unit);
void vpr_typed(const char* label, const void* value, vartype type, std::size_t size,
               const char* fmt);
int ndec_typed(const void* value, vartype type, const char* fmt);

namespace prompt_detail {

// A is the argument's type: a pointer, or an array that stands for one.
template <typename A>
using pointee = std::remove_pointer_t<std::decay_t<A>>;

template <typename A>
constexpr bool is_text() {
    if constexpr (std::is_array_v<A>)
        return std::is_same_v<std::remove_cv_t<std::remove_extent_t<A>>, char>;
    return false;
}

// Whether a call that reads through an argument of type V (as a forwarding reference
// deduces it) is typed.
template <typename V>
constexpr bool typed_in() {
    using A = std::remove_reference_t<V>;
    using T = pointee<A>;
    if constexpr (!std::is_pointer_v<std::decay_t<A>> || !std::is_arithmetic_v<T>) return false;
    if constexpr (std::is_volatile_v<T>) return false;
    return !std::is_same_v<std::remove_cv_t<T>, unsigned char>;
}

// The same for a call that stores through it.
template <typename V>
constexpr bool typed_out() {
    return typed_in<V>() && !std::is_const_v<pointee<std::remove_reference_t<V>>>;
}

template <typename A>
constexpr vartype type_of() {
    using T = std::remove_cv_t<pointee<A>>;
    if constexpr (is_text<A>()) return VT_TEXT;
    if constexpr (std::is_same_v<T, char>) return VT_CHAR;
    if constexpr (std::is_same_v<T, std::int16_t>) return VT_I16;
    if constexpr (std::is_same_v<T, std::uint16_t>) return VT_U16;
    if constexpr (std::is_same_v<T, std::int32_t>) return VT_I32;
    if constexpr (std::is_same_v<T, std::uint32_t>) return VT_U32;
    if constexpr (std::is_same_v<T, float>) return VT_FLOAT;
    if constexpr (std::is_same_v<T, double>) return VT_DOUBLE;
    return VT_OTHER;
}

template <typename A>
constexpr std::size_t size_of() {
    if constexpr (std::is_array_v<A>) return std::extent_v<A>;
    return 1;
}

// Arguments of the typed calls: a variable that vin stores into, and one that vpr and
// ndec read.
template <typename V>
concept var_out = typed_out<V>();
template <typename V>
concept var_in = typed_in<V>();

}  // namespace prompt_detail

template <prompt_detail::var_out V>
void vin(const char* label, V&& var, const char* fmt, double def, const char* unit) {
    using A = std::remove_reference_t<V>;
    vin_typed(label, var, prompt_detail::type_of<A>(), prompt_detail::size_of<A>(), fmt, def, unit);
}

template <prompt_detail::var_in V>
void vpr(const char* label, V&& value, const char* fmt) {
    using A = std::remove_reference_t<V>;
    vpr_typed(label, value, prompt_detail::type_of<A>(), prompt_detail::size_of<A>(), fmt);
}

template <prompt_detail::var_in V>
int ndec(V&& value, const char* fmt) {
    return ndec_typed(value, prompt_detail::type_of<std::remove_reference_t<V>>(), fmt);
}
#endif
