// The typed calls' machinery, included by prompt/prompt.h at its end: the types of
// variable the calls tell apart, their entries, the C11 macros and the C++ overloads
// with the check of a literal format code when it is compiled. A program includes
// prompt/prompt.h, whose contract this header serves.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "prompt/prompt.h"  // the kinds and the calls

#ifdef __cplusplus
extern "C" {
#endif
#if defined(__GNUC__)
#pragma GCC visibility push(default)  // the shared library's entry points
#endif

// The types of variable that the typed calls tell apart.
enum {
    PROMPT_VT_OTHER,  // a type that no kind uses: refused
    PROMPT_VT_VOID,   // raw storage: the plain call
    PROMPT_VT_CHAR,   // a char pointer; size is the chars known to be there
    PROMPT_VT_TEXT,   // a char array of size chars
    PROMPT_VT_I16,
    PROMPT_VT_U16,
    PROMPT_VT_I32,
    PROMPT_VT_U32,
    PROMPT_VT_FLOAT,
    PROMPT_VT_DOUBLE
};

// The names 1.0.0 gave them.
#if defined(__GNUC__) || defined(__clang__)
#define PROMPT_OLD_NAME __attribute__((deprecated("use the PROMPT_VT_ name")))
#else
#define PROMPT_OLD_NAME
#endif
enum {
    VT_OTHER PROMPT_OLD_NAME = PROMPT_VT_OTHER,
    VT_VOID PROMPT_OLD_NAME = PROMPT_VT_VOID,
    VT_CHAR PROMPT_OLD_NAME = PROMPT_VT_CHAR,
    VT_TEXT PROMPT_OLD_NAME = PROMPT_VT_TEXT,
    VT_I16 PROMPT_OLD_NAME = PROMPT_VT_I16,
    VT_U16 PROMPT_OLD_NAME = PROMPT_VT_U16,
    VT_I32 PROMPT_OLD_NAME = PROMPT_VT_I32,
    VT_U32 PROMPT_OLD_NAME = PROMPT_VT_U32,
    VT_FLOAT PROMPT_OLD_NAME = PROMPT_VT_FLOAT,
    VT_DOUBLE PROMPT_OLD_NAME = PROMPT_VT_DOUBLE
};
#undef PROMPT_OLD_NAME

// The typed calls' entries, type one of the PROMPT_VT_ codes. Callers write vin, vinr, vpr,
// vpru and ndec.
int vin_typed(const char* label, void* var, int type, size_t size, const char* fmt, double def,
              const char* unit);
int vinr_typed(const char* label, void* var, int type, size_t size, const char* fmt, double def,
               const char* unit, double lo, double hi);
void vpr_typed(const char* label, const void* value, int type, size_t size, const char* fmt);
void vpru_typed(const char* label, const void* value, int type, size_t size, const char* fmt,
                const char* unit);
int ndec_typed(const void* value, int type, const char* fmt);

#if defined(__GNUC__)
#pragma GCC visibility pop
#endif
#ifdef __cplusplus
}
#endif

#if !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
// The PROMPT_VT_ code of a C argument; a type without one does not compile. The macros
// evaluate each argument once, but for a variable-length array: sizeof evaluates it as
// well, so such an argument must have no side effects (vpr("V", *p++, "s") steps p
// twice when *p is one).
#define PROMPT_TYPE_OUT(v) \
    _Generic((v), void*: PROMPT_VT_VOID, char*: PROMPT_VT_CHAR, int16_t*: PROMPT_VT_I16, uint16_t*: PROMPT_VT_U16,       \
             int32_t*: PROMPT_VT_I32, uint32_t*: PROMPT_VT_U32, float*: PROMPT_VT_FLOAT, double*: PROMPT_VT_DOUBLE)
#define PROMPT_TYPE_IN(v) \
    _Generic((v), void*: PROMPT_VT_VOID, const void*: PROMPT_VT_VOID, char*: PROMPT_VT_CHAR, const char*: PROMPT_VT_CHAR, \
             int16_t*: PROMPT_VT_I16, const int16_t*: PROMPT_VT_I16, uint16_t*: PROMPT_VT_U16,                    \
             const uint16_t*: PROMPT_VT_U16, int32_t*: PROMPT_VT_I32, const int32_t*: PROMPT_VT_I32,              \
             uint32_t*: PROMPT_VT_U32, const uint32_t*: PROMPT_VT_U32, float*: PROMPT_VT_FLOAT,                   \
             const float*: PROMPT_VT_FLOAT, double*: PROMPT_VT_DOUBLE, const double*: PROMPT_VT_DOUBLE)
#define vin(label, var, fmt, def, unit) \
    vin_typed((label), (var), PROMPT_TYPE_OUT(var), sizeof(var), (fmt), (def), (unit))
#define vinr(label, var, fmt, def, unit, lo, hi) \
    vinr_typed((label), (var), PROMPT_TYPE_OUT(var), sizeof(var), (fmt), (def), (unit), (lo), (hi))
#define vpr(label, value, fmt) \
    vpr_typed((label), (value), PROMPT_TYPE_IN(value), sizeof(value), (fmt))
#define vpru(label, value, fmt, unit) \
    vpru_typed((label), (value), PROMPT_TYPE_IN(value), sizeof(value), (fmt), (unit))
#define ndec(value, fmt) ndec_typed((value), PROMPT_TYPE_IN(value), (fmt))
#endif

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace prompt_detail {

// cf's classification, without its message. Each letter that counts falls in one class;
// a format code names the code of the set of classes its letters fall in, whatever
// their order or number.
enum : unsigned {
    K_CHAR = 1,
    K_TEXT = 2,
    K_INT = 4,
    K_UINT = 8,
    K_REAL = 16,
    K_SHORT = 32,
    K_LONG = 64,
    K_SETS = 128
};

constexpr unsigned letter_class(char c) {
    switch (c) {
        case 'c':
            return K_CHAR;
        case 's':
            return K_TEXT;
        case 'd':
        case 'i':
            return K_INT;
        case 'u':
            return K_UINT;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
            return K_REAL;
        case 'h':
            return K_SHORT;
        case 'l':
        case 'L':
            return K_LONG;
        default:
            return 0;
    }
}

// The code of a set of classes: a c or an s decides; otherwise each class sets the
// code, so the later test wins, and then h and l adjust it.
constexpr int class_code(unsigned k) {
    if (k & K_CHAR) return CF_CHAR;
    if (k & K_TEXT) return CF_STRING;
    int code = -1;
    if (k & K_INT) code = CF_INT;
    if (k & K_UINT) code = CF_UINT;
    if (k & K_REAL) code = CF_FLOAT;
    if (k & K_SHORT) code -= 2;
    if (k & K_LONG) code += code == CF_FLOAT ? 1 : 2;
    return code;
}

// The code the letters of fmt name.
constexpr int classify(const char* fmt) {
    unsigned k = 0;
    for (const char* p = fmt; p && *p; ++p)
        k |= letter_class(*p);
    return class_code(k);
}

enum { CALL_VIN, CALL_VPR, CALL_NDEC };

// Whether a variable of the PROMPT_VT_ type holds a value of the kind code, for every kind but
// text. A char array holds a char in its first element.
constexpr bool holds(int code, int type) {
    switch (code) {
        case CF_CHAR:
            return type == PROMPT_VT_CHAR || type == PROMPT_VT_TEXT;
        case CF_SHORT:
        case CF_INT:
            return type == PROMPT_VT_I16;
        case CF_USHORT:
        case CF_UINT:
            return type == PROMPT_VT_U16;
        case CF_LONG:
            return type == PROMPT_VT_I32;
        case CF_ULONG:
            return type == PROMPT_VT_U32;
        case CF_FLOAT:
            return type == PROMPT_VT_FLOAT;
        case CF_DOUBLE:
            return type == PROMPT_VT_DOUBLE;
        default:
            return false;
    }
}

// Whether the call takes a variable of the PROMPT_VT_ type, with room for size chars, under the
// conversion code; that a text holds its terminator is left to the run time.
constexpr bool accepts(int call, int code, int type, std::size_t size) {
    bool chars = type == PROMPT_VT_CHAR || type == PROMPT_VT_TEXT;
    switch (call) {
        case CALL_VIN:
            return code == CF_STRING ? chars && size >= PROMPT_TEXT : holds(code, type);
        case CALL_VPR:
            return code == CF_STRING ? chars : holds(code, type);
        default:
            return (code == CF_FLOAT || code == CF_DOUBLE) && holds(code, type);
    }
}

// V is the argument's type as a forwarding reference deduces it: a pointer, or an array
// that stands for one.
template <typename V>
using pointee = std::remove_pointer_t<std::decay_t<V>>;

template <typename V>
constexpr bool is_raw() {
    using P = std::decay_t<V>;
    if constexpr (std::is_pointer_v<P>) return std::is_void_v<pointee<V>>;
    return std::is_same_v<P, std::nullptr_t>;
}

template <typename V>
constexpr int type_of() {
    using T = std::remove_cv_t<pointee<V>>;
    if constexpr (!std::is_pointer_v<std::decay_t<V>> || std::is_volatile_v<pointee<V>>)
        return PROMPT_VT_OTHER;
    else if constexpr (std::is_same_v<T, char>)
        return std::is_array_v<std::remove_reference_t<V>> ? PROMPT_VT_TEXT : PROMPT_VT_CHAR;
    else if constexpr (std::is_same_v<T, std::int16_t>)
        return PROMPT_VT_I16;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return PROMPT_VT_U16;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return PROMPT_VT_I32;
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return PROMPT_VT_U32;
    else if constexpr (std::is_same_v<T, float>)
        return PROMPT_VT_FLOAT;
    else if constexpr (std::is_same_v<T, double>)
        return PROMPT_VT_DOUBLE;
    else
        return PROMPT_VT_OTHER;
}

template <typename V>
constexpr std::size_t size_of() {
    using A = std::remove_reference_t<V>;
    if constexpr (std::is_array_v<A>) return std::extent_v<A>;
    return 1;
}

// The refusals made when the call is compiled.
template <typename V, bool stores>
constexpr void check() {
    static_assert(std::is_pointer_v<std::decay_t<V>>,
                  "a typed call takes the variable's address, or a char array");
    static_assert(type_of<V>() != PROMPT_VT_OTHER || !std::is_pointer_v<std::decay_t<V>>,
                  "no kind uses the variable's type: char, int16_t, uint16_t, int32_t, "
                  "uint32_t, float, double and char arrays do; a void pointer is raw storage");
    static_assert(!stores || !std::is_const_v<pointee<V>>, "vin stores into the variable");
}

#if __cplusplus >= 202002L
// The kinds in words, for the refusal of a literal format code.
struct a_char;
struct a_text;
struct a_short;
struct an_unsigned_short;
struct an_int;
struct an_unsigned_int;
struct a_long;
struct an_unsigned_long;
struct a_float;
struct a_double;

// The letter of fmt that decided its kind: the c or s that decide wherever they stand,
// else the letter of the class that set the code last (a real letter, u, d or i), else
// the l that makes a text code of itself.
constexpr char deciding_letter(const char* fmt) {
    const char* order[] = {"c", "s", "eEfFgG", "u", "di", "lL"};
    for (const char* set : order)
        for (const char* p = fmt; *p; ++p)
            for (const char* q = set; *q; ++q)
                if (*p == *q) return *p;
    return 0;
}

// Called, only, by the check of a literal format code when it is compiled: a call of a
// function that is not constexpr there is the compile error, and its name with its
// template arguments the message: the kind the code names, the letter that decided it,
// and the variable's type.
template <typename Kind, char Letter, typename Var>
void format_code_names_a_kind_the_variable_does_not_have();

template <typename Kind, typename Var>
consteval void refuse(char letter) {
#define PROMPT_REFUSE(c) \
    case c:              \
        return format_code_names_a_kind_the_variable_does_not_have<Kind, c, Var>();
    switch (letter) {
        PROMPT_REFUSE('c')
        PROMPT_REFUSE('s')
        PROMPT_REFUSE('d')
        PROMPT_REFUSE('i')
        PROMPT_REFUSE('u')
        PROMPT_REFUSE('e')
        PROMPT_REFUSE('E')
        PROMPT_REFUSE('f')
        PROMPT_REFUSE('F')
        PROMPT_REFUSE('g')
        PROMPT_REFUSE('G')
        PROMPT_REFUSE('l')
        PROMPT_REFUSE('L')
        default:
            return format_code_names_a_kind_the_variable_does_not_have<Kind, 0, Var>();
    }
#undef PROMPT_REFUSE
}

template <typename Var>
consteval void refuse(int code, char letter) {
    switch (code) {
        case CF_CHAR:
            return refuse<a_char, Var>(letter);
        case CF_STRING:
            return refuse<a_text, Var>(letter);
        case CF_SHORT:
            return refuse<a_short, Var>(letter);
        case CF_USHORT:
            return refuse<an_unsigned_short, Var>(letter);
        case CF_INT:
            return refuse<an_int, Var>(letter);
        case CF_UINT:
            return refuse<an_unsigned_int, Var>(letter);
        case CF_LONG:
            return refuse<a_long, Var>(letter);
        case CF_ULONG:
            return refuse<an_unsigned_long, Var>(letter);
        case CF_FLOAT:
            return refuse<a_float, Var>(letter);
        default:
            return refuse<a_double, Var>(letter);
    }
}

// The variable's type as the refusal names it: the array for a char array, else the
// type pointed to.
template <typename V>
using named = std::conditional_t<std::is_array_v<std::remove_reference_t<V>>,
                                 std::remove_cvref_t<V>, std::remove_cv_t<pointee<V>>>;

// A string literal (or a constexpr const char array), as a forwarding reference deduces it.
template <typename S>
constexpr bool is_literal =
    std::is_lvalue_reference_v<S>&& std::is_array_v<std::remove_reference_t<S>>&&
        std::is_same_v<std::remove_extent_t<std::remove_reference_t<S>>, const char>;

// The format code of a typed call on the variable V: a literal is classified and checked
// against the variable when the call is compiled, any other code when it runs.
template <int call, typename V>
class checked_code {
   public:
    template <typename S, std::enable_if_t<is_literal<S>, int> = 0>
    consteval checked_code(S&& fmt) : fmt_(fmt) {
        int kind = classify(fmt);
        if (type_of<V>() != PROMPT_VT_OTHER && kind >= 0 &&
            !accepts(call, kind, type_of<V>(), size_of<V>()))
            refuse<named<V>>(kind, deciding_letter(fmt));
    }
    template <typename S,
              std::enable_if_t<!is_literal<S> && std::is_convertible_v<S, const char*>, int> = 0>
    constexpr checked_code(S&& fmt) : fmt_(fmt) {}
    constexpr operator const char*() const { return fmt_; }

   private:
    const char* fmt_;
};

// V is deduced from the variable alone.
template <int call, typename V>
using code = checked_code<call, std::type_identity_t<V>>;
#else
template <int call, typename V>
using code = const char*;
#endif

}  // namespace prompt_detail

template <typename V, std::enable_if_t<!prompt_detail::is_raw<V>(), int> = 0>
int vin(const char* label, V&& var, prompt_detail::code<prompt_detail::CALL_VIN, V> fmt, double def,
        const char* unit) {
    prompt_detail::check<V, true>();
    return vin_typed(label, var, prompt_detail::type_of<V>(), prompt_detail::size_of<V>(), fmt, def,
                     unit);
}

template <typename V, std::enable_if_t<!prompt_detail::is_raw<V>(), int> = 0>
int vinr(const char* label, V&& var, prompt_detail::code<prompt_detail::CALL_VIN, V> fmt,
         double def, const char* unit, double lo, double hi) {
    prompt_detail::check<V, true>();
    return vinr_typed(label, var, prompt_detail::type_of<V>(), prompt_detail::size_of<V>(), fmt,
                      def, unit, lo, hi);
}

template <typename V, std::enable_if_t<!prompt_detail::is_raw<V>(), int> = 0>
void vpr(const char* label, V&& value, prompt_detail::code<prompt_detail::CALL_VPR, V> fmt) {
    prompt_detail::check<V, false>();
    vpr_typed(label, value, prompt_detail::type_of<V>(), prompt_detail::size_of<V>(), fmt);
}

template <typename V, std::enable_if_t<!prompt_detail::is_raw<V>(), int> = 0>
void vpru(const char* label, V&& value, prompt_detail::code<prompt_detail::CALL_VPR, V> fmt,
          const char* unit) {
    prompt_detail::check<V, false>();
    vpru_typed(label, value, prompt_detail::type_of<V>(), prompt_detail::size_of<V>(), fmt, unit);
}

template <typename V, std::enable_if_t<!prompt_detail::is_raw<V>(), int> = 0>
int ndec(V&& value, prompt_detail::code<prompt_detail::CALL_NDEC, V> fmt) {
    prompt_detail::check<V, false>();
    return ndec_typed(value, prompt_detail::type_of<V>(), fmt);
}

// Raw storage: the plain calls.
template <typename V, std::enable_if_t<prompt_detail::is_raw<V>(), int> = 0>
int vin(const char* label, V&& var, const char* fmt, double def, const char* unit) {
    return prompt_c::vin(label, var, fmt, def, unit);
}

template <typename V, std::enable_if_t<prompt_detail::is_raw<V>(), int> = 0>
int vinr(const char* label, V&& var, const char* fmt, double def, const char* unit, double lo,
         double hi) {
    return prompt_c::vinr(label, var, fmt, def, unit, lo, hi);
}

template <typename V, std::enable_if_t<prompt_detail::is_raw<V>(), int> = 0>
void vpr(const char* label, V&& value, const char* fmt) {
    prompt_c::vpr(label, value, fmt);
}

template <typename V, std::enable_if_t<prompt_detail::is_raw<V>(), int> = 0>
void vpru(const char* label, V&& value, const char* fmt, const char* unit) {
    prompt_c::vpru(label, value, fmt, unit);
}

template <typename V, std::enable_if_t<prompt_detail::is_raw<V>(), int> = 0>
int ndec(V&& value, const char* fmt) {
    return prompt_c::ndec(value, fmt);
}
#endif
