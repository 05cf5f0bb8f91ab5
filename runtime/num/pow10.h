// Powers of ten to 128 bits, shared by the digit generation of real to text and the
// nearest double of a decimal in text to real.
#pragma once

#include <cassert>
#include <cstdint>

#include "runtime/num/pow10tab.h"
#include "runtime/num/wide.h"

// floor(b log10 2) for a binary exponent b of a double (-1074 to 1023): the decimal
// exponent of a value from 2^b up to 2^(b + 1) is it or one more.
constexpr int rt_log10pow2(int b) {
    return (b * RT_LOG10_2_MUL) >> RT_LOG10_2_SHIFT;
}

// w times the 128-bit significand of 10^q (RT_POW10_MIN <= q <= RT_POW10_MAX): the top
// 128 of the 192 product bits in *top, the low 64 in *low.
inline void rt_mulpow10(std::uint64_t w, int q, rt_u128* top, std::uint64_t* low) {
    assert(q >= RT_POW10_MIN && q <= RT_POW10_MAX);
    const rt_pow10& p = RT_POW10[q - RT_POW10_MIN];
    rt_u128 below = rt_mul64(w, p.lo);
    *top = rt_add64(rt_mul64(w, p.hi), below.hi);
    *low = below.lo;
}

// The binary exponent of the power's significand: 10^q ~ significand * 2^(bits - 127).
inline int rt_pow10bits(int q) {
    assert(q >= RT_POW10_MIN && q <= RT_POW10_MAX);
    return RT_POW10[q - RT_POW10_MIN].bits;
}
