// Internal to the formatter: a number laid out as a sign and up to four pieces, each
// some characters followed by a run of zeros, so that huge precisions and widths never
// need a large buffer.
#pragma once

#include <cstddef>
#include <cstdint>

struct rt_piece {
    const char* s;
    std::size_t n;
    std::uint64_t zeros;
};

constexpr int RT_NUM_PIECES = 4;

struct rt_num {
    char sign;  // 0, '-', '+' or ' '
    bool finite;
    int count;
    rt_piece piece[RT_NUM_PIECES];
    char buf[40];  // digits and exponent text the pieces point into
};

// The fields of a conversion that the real layout needs.
struct rt_realspec {
    char conv;  // f F e E g G
    bool alt;   // '#'
    std::uint64_t prec;
};

// Lays out the double x under the conversion c into num (sign not set: the caller adds flags).
void rt_realtext(rt_num* num, double x, const rt_realspec& c);
