// Real to text: the 16-digit decimal form of a double, and the fixed and exponent layouts
// of f, e and g built from it.
//
// A number is laid out as a sign and up to four pieces, each some characters followed by
// a run of zeros, so that huge precisions and widths never need a large buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr int RT_DIGITS = 16;

// The magnitude of a finite double reduced to 16 significant decimal digits, correctly
// rounded with ties to even: the digits as the whole number m (10^15 <= m < 10^16), the
// first at the decimal exponent e. Zero is m = 0 at exponent 0. The layouts write the
// characters of only the digits they show, once rounded.
struct rt_digits {
    int e;
    std::uint64_t m;
};

// The form of x, whose sign is ignored; x must be finite.
void rt_todigits(double x, rt_digits* f);

// The same form by the exact fallback alone, which rt_todigits takes where its one product
// leaves the rounding undecided: slower, for every finite x.
void rt_exactdigits(double x, rt_digits* f);

struct rt_piece {
    const char* s;
    std::size_t n;
    std::uint64_t zeros;
};

constexpr int RT_NUM_PIECES = 4;

// A laid-out number: its sign, its pieces, and what the layout decided about it, so that
// no later step has to find it again in the text.
struct rt_num {
    char sign;  // 0, '-', '+' or ' '
    bool finite;
    bool expform;  // laid out in the exponent form: e and E always, g by the exponent
    int count;
    std::uint64_t len;    // the characters of the pieces, zeros included; the sign not counted
    std::uint64_t whole;  // in fixed notation, the characters in front of the point
    rt_piece piece[RT_NUM_PIECES];
    char buf[40];  // digits and exponent text the pieces point into
};

// Makes num an empty number with the given sign.
inline void rt_numstart(rt_num* num, char sign, bool finite) {
    num->sign = sign;
    num->finite = finite;
    num->expform = false;
    num->count = 0;
    num->len = 0;
    num->whole = 0;
}

// Adds a piece: the n characters at s, then zeros '0's.
inline void rt_numadd(rt_num* num, const char* s, std::size_t n, std::uint64_t zeros) {
    num->piece[num->count++] = rt_piece{s, n, zeros};
    num->len += n + zeros;
}

// The characters of the number, sign included.
inline std::uint64_t rt_numlen(const rt_num& num) {
    return num.len + (num.sign ? 1 : 0);
}

// Copies n characters from s to out: up to 16 by two copies of a fixed size that
// overlap, with nothing read or written beyond the n; more by the library.
inline char* rt_copyshort(char* out, const char* s, std::size_t n) {
    if (n >= 8 && n <= 16) {
        std::memcpy(out, s, 8);
        std::memcpy(out + n - 8, s + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(out, s, 4);
        std::memcpy(out + n - 4, s + n - 4, 4);
    } else if (n >= 2 && n < 4) {
        std::memcpy(out, s, 2);
        std::memcpy(out + n - 2, s + n - 2, 2);
    } else if (n == 1) {
        *out = *s;
    } else if (n > 16) {
        std::memcpy(out, s, n);
    }
    return out + n;
}

// Writes the number, sign included, into out, which has room for rt_numlen(num)
// characters; returns the end. No terminator.
inline char* rt_numwrite(char* out, const rt_num& num) {
    if (num.sign) *out++ = num.sign;
    // The pieces are read into locals: a store through out may alias num.
    const int count = num.count;
    for (int i = 0; i < count; ++i) {
        const std::uint64_t zeros = num.piece[i].zeros;
        out = rt_copyshort(out, num.piece[i].s, num.piece[i].n);
        if (zeros) out = static_cast<char*>(std::memset(out, '0', zeros)) + zeros;
    }
    return out;
}

// The fields of a conversion that the real layout needs.
struct rt_realspec {
    char conv;  // f F e E g G
    bool alt;   // '#'
    std::uint64_t prec;
};

// Lays out the double x under the conversion c into num (sign '-' or 0: the caller adds
// the flags' signs).
void rt_layreal(rt_num* num, double x, const rt_realspec& c);

// The same for a finite value whose form is already known: f is its form, neg whether it
// is negative (negative zero counts as not negative).
void rt_laydigits(rt_num* num, const rt_digits& f, bool neg, const rt_realspec& c);
