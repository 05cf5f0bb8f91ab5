// Console value prompting: ask for a value of one of ten kinds with a default, or show
// one, reals with the fewest decimals, in engineering notation and with digit grouping.
//
// A format code names the kind, like the conversions of printf: "lf" a double, "d" an
// int, "hu" an unsigned short, "s" a text, with or without a leading '%'. Its letters
// decide the kind wherever they stand in the code: "lf cm" is a char code, "lf ms" a
// text code and "d ml" a long code, so a unit belongs in the unit parameter of vin or
// vpru, not in the code. The variable behind a value pointer must be of the kind the
// code names:
//   CF_CHAR char              CF_STRING char[PROMPT_TEXT], a terminated text
//   CF_SHORT, CF_INT int16_t               CF_USHORT, CF_UINT uint16_t
//   CF_LONG int32_t           CF_ULONG uint32_t
//   CF_FLOAT float            CF_DOUBLE double
// The calls check this themselves, from C11 and from C++17 on (the typed calls, further
// down); through a void pointer the caller's word is taken.
//
// Example:
//   double width;
//   vin("Width", &width, "lf", 2.5, "mm");   // Width [2.5 mm] ?
//   vpr("Width", &width, "lf\n");            // Width = 2.5
//
// What the library owns, and what a program that links it does:
// - Floating-point behaviour: the library changes nothing in its host. Each call works
//   in the library's own modes whatever the program set (its rounding, flush to zero,
//   denormals as zero, extra traps), and puts the program's modes and flags back exactly
//   on return. A program that wants the system's own behaviour (traps that end the
//   program with a report) calls rt_fpinit() first thing in main.
// - Standard output goes through the library's buffer, every "\n" written as CR LF: on a
//   terminal before each call returns, to a file or a pipe in blocks and at the end of
//   the program. A program that also writes with stdio calls fflush(stdout) before a
//   call of the library and rt_conflush() before it writes itself, or the two streams
//   come out of order.
// - Standard input belongs to one reader: the library reads ahead in blocks, so an fgets
//   after vin finds what vin has already taken. When standard input is a terminal, vin and
//   vinr write out what is buffered before they wait for the answer, wherever standard
//   output goes (prog | tee log): a person sees the prompt of what they are to type.
// - Threads and signals: calls may come from several threads at once. Each call's output
//   comes out whole, and vin's prompt with the read of its answer, as stdio keeps each of
//   its calls whole; a thread waiting for its answer holds the other threads' calls back
//   until it has the line. A thread cancelled while its call waits for an answer or for a
//   full pipe gives the library back as it ends; what the call had buffered goes out with
//   the rest. As with stdio, a signal handler must not call the library: it may have
//   interrupted a call that holds it.
//
// Nothing is kept between calls and nothing is allocated. A display works in a text of
// PROMPT_TEXT - 1 (39) characters and a format of 19 (a longer format code is cut to what
// fits, and a unit to 34 characters). A number shown is the number held: when its
// rendering would outgrow the text, the padding of a field width gives way first, a real
// is then shown in engineering notation, the zeros an integer's precision puts in front
// give way, and only the text behind the number is cut. A bad format code prints "cf ERROR", then
// "vpr ERROR" or "VIN ERROR", each as a line, and the call returns. A null label or unit
// is empty text, a null format code a bad one; a null variable gives "VIN ERROR" as a
// line.
#pragma once

// The typed calls' C++ machinery needs C++17: an older C++ gets this one error alone.
#if defined(__cplusplus) && (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 201703L
#error "prompt/prompt.h needs C++17 or later (-std=c++17)"
#else

#include <stddef.h>
#include <stdint.h>

#include "prompt/version.h"  // SINEBAR_VERSION and its three numbers

#ifdef __cplusplus
extern "C" {
#endif
#if defined(__GNUC__)
#pragma GCC visibility push(default)  // the shared library's entry points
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

// The room of a text, its terminator included: a text variable is a char array of at
// least PROMPT_TEXT, an answer counts up to PROMPT_TEXT - 1 characters, and a display
// works in a text of as many.
enum { PROMPT_TEXT = 40 };

// What vin and vinr tell of an answer; the values are part of the interface.
enum {
    VIN_ERROR = -1,  // the code names no kind, or not the variable's: "VIN ERROR", nothing stored
    VIN_VALUE = 0,   // the answer's value stored (a char: any first character; a text: copied)
    VIN_EMPTY = 1,   // an empty answer (for a number, blanks only): the default stored, a text kept
    VIN_NOVALUE = 2,  // a number answer that yields no value: the default stored
    VIN_RANGE = 3,    // an integer outside its kind's range: the default stored
    VIN_END = 4       // the input ended before the answer's first byte: the default stored,
                      // a text kept
};

// The conversion code a format code names; a negative code, after printing
// "cf ERROR" as a line, when it names none.
int8_t cf(const char* fmt);

// The plain calls, vin, vinr, vpr, vpru and ndec, take the variable on the caller's word.
// C reaches them as (vin)(...) or through a function pointer, C++ as prompt_c::vin and so
// on; a call written vin(...) is a typed call.
#ifdef __cplusplus
namespace prompt_c {
#endif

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

// Shows *value as vpr shows it under fmt, with the line ends taken out, then, when unit
// is neither null nor empty, a blank and the unit (cut to 34 characters, written as it
// stands, never read as a format), then one line end when fmt holds one. The unit is
// not part of the format code, so its letters never change the kind: under "d\n" with
// the unit "pcs", 12 shows as "12 pcs".
void vpru(const char* label, const void* value, const char* fmt, const char* unit);

// Asks "label [default unit] ? " and reads one answer line. Stores the answer's value in
// *var, or the default converted to the kind when the answer yields none (empty, not a
// number, end of input), and tells which happened: one of the VIN_ results. Only the first
// PROMPT_TEXT - 1 (39) characters of an answer count: a number that ends within them is
// read as typed and the rest of the line ignored ("2 in" gives 2, "1,500" gives 1); a
// number that goes on past them yields none. A text variable is replaced by the first
// PROMPT_TEXT - 1 characters of a non-empty answer and kept otherwise. The default of an
// integer kind is truncated to a 64-bit whole number whose low bits are kept; a default
// outside that range, or outside the float range for a float, ends the program with the
// floating-point stop, as does a float answer beyond that range. A loop that asks until
// the input ends: while (vin("Width", &w, "lf", 2.5, "mm") != VIN_END) ...
int vin(const char* label, void* var, const char* fmt, double def, const char* unit);

// Asks as vin asks, and asks again, after one line saying what is wanted, while an answer
// gives no good value: a number answer that yields none, a number outside its kind's range
// or outside [lo, hi] (when lo <= hi; compared as stored, so a float's limits are rounded to
// floats first), a real beyond its type's range (never the overflow stop), or text behind
// the number other than blanks and the unit. It reads the numbers as the display writes
// them too: grouped digits (12,000), the engineering form (12.5 E-3) and, for a real, the
// shop's fractions (3/8, 1-1/2, 1 1/2). For a char or a text, lo >= 1 makes an answer
// required. An empty answer, and the end of input, take the default as it is. Returns
// VIN_VALUE, VIN_EMPTY, VIN_END or VIN_ERROR. vinr(3) gives the whole rules.
int vinr(const char* label, void* var, const char* fmt, double def, const char* unit, double lo,
         double hi);

#ifdef __cplusplus
}  // namespace prompt_c
#endif

// Sets the floating-point behaviour the library's numbers are defined with: arithmetic in
// the extended format rounding to nearest, no flush to zero and no denormals as zero, and
// invalid operation, division by zero and overflow ending the program with a report on
// standard error and the exit status 129, 131 or 132 (any other SIGFPE, an integer
// division by zero say, ends by its default action, with no report). The program asks for
// it, first thing in main; linking the library alone changes nothing. A stop that the
// library's own checks raise (a default or a float answer out of range) ends as at the
// normal end, with exit: the program's exit handlers run and stdio's buffers are written.
// A trap in the program's own arithmetic ends from the signal handler, with only what is
// safe there: the report and the library's buffered output are written, then the process
// ends with _exit, so exit handlers do not run and what stdio still holds is lost (a
// program flushes stdio before it computes).
void rt_fpinit(void);

// Writes out what the library has buffered for standard output.
void rt_conflush(void);

// Typed calls. A call written vin(...), vinr(...), vpr(...), vpru(...) or ndec(...) checks the
// variable against the kind its format code names (the table at the top), from C11 and
// from C++17 on; prompt/typed.h, included below, holds the machinery. A variable of a
// type no kind uses does not compile; one of another kind is refused when the call runs
// ("VIN ERROR" or "vpr ERROR" as a line, NDEC_MAX from ndec), or from C++20, for a
// literal format code, when it is compiled. Only a void pointer and nullptr (NULL in C)
// take the plain call. vin(3) and vpr(3) give the whole rules. A C caller before C11 has
// the plain calls alone: there vin(...) is the plain call, on the caller's word.

#if defined(__GNUC__)
#pragma GCC visibility pop
#endif
#ifdef __cplusplus
}
#endif

#include "prompt/typed.h"
#endif
