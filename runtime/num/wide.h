// Unsigned 128-bit whole numbers as two 64-bit words, for the digit generation of real
// to text, the nearest double of a decimal, the display's divisions by powers of ten and
// the extended reals' significands.
// The full product of two words uses the compiler's 128-bit type where it has one
// (__SIZEOF_INT128__) and 32-bit halves elsewhere (i686 and other 32-bit targets); the
// rest is plain word arithmetic on every target. Every routine is exact and wraps modulo
// 2^128 as unsigned arithmetic does; a shift count s is 0 <= s < 128 unless its routine
// says otherwise.
#pragma once

#include <bit>
#include <cstdint>

struct rt_u128 {
    std::uint64_t hi, lo;
};

// a * b from 32-bit halves: four products of 32 by 32 bits, each exact in 64 bits, and
// the carries of the middle column.
constexpr rt_u128 rt_mul64_halves(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t HALF = 0xFFFFFFFFu;
    std::uint64_t a0 = a & HALF, a1 = a >> 32, b0 = b & HALF, b1 = b >> 32;
    std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    std::uint64_t mid = (p00 >> 32) + (p01 & HALF) + (p10 & HALF);  // below 3 * 2^32
    return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & HALF)};
}

// The full product a * b.
constexpr rt_u128 rt_mul64(std::uint64_t a, std::uint64_t b) {
#ifdef __SIZEOF_INT128__
    unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    return rt_mul64_halves(a, b);
#endif
}

// The high word of a * b: floor(a * b / 2^64).
constexpr std::uint64_t rt_mulhi64(std::uint64_t a, std::uint64_t b) {
    return rt_mul64(a, b).hi;
}

constexpr rt_u128 rt_add128(rt_u128 x, rt_u128 y) {
    std::uint64_t lo = x.lo + y.lo;
    return {x.hi + y.hi + (lo < x.lo), lo};
}

// x + w for a single word w.
constexpr rt_u128 rt_add64(rt_u128 x, std::uint64_t w) {
    std::uint64_t lo = x.lo + w;
    return {x.hi + (lo < w), lo};
}

constexpr rt_u128 rt_sub128(rt_u128 x, rt_u128 y) {
    return {x.hi - y.hi - (x.lo < y.lo), x.lo - y.lo};
}

constexpr rt_u128 rt_shl128(rt_u128 x, int s) {
    if (s == 0) return x;
    if (s >= 64) return {x.lo << (s - 64), 0};
    return {(x.hi << s) | (x.lo >> (64 - s)), x.lo << s};
}

constexpr rt_u128 rt_shr128(rt_u128 x, int s) {
    if (s == 0) return x;
    if (s >= 64) return {0, x.hi >> (s - 64)};
    return {x.hi >> s, (x.lo >> s) | (x.hi << (64 - s))};
}

// 2^s - 1: the s low bits set.
constexpr rt_u128 rt_mask128(int s) {
    if (s >= 64) return {~(~0ull << (s - 64)), ~0ull};
    return {0, ~(~0ull << s)};
}

constexpr rt_u128 rt_and128(rt_u128 x, rt_u128 y) {
    return {x.hi & y.hi, x.lo & y.lo};
}

// x >> s for any s >= 0, with the bits shifted out folded into the lowest bit: set when
// any of them was. A value cut this way still rounds as the whole one did, where at least
// two bits lie between the rounding place and the lowest.
constexpr rt_u128 rt_shrsticky128(rt_u128 x, int s) {
    if (s >= 128) return {0, (x.hi | x.lo) != 0};
    rt_u128 out = rt_and128(x, rt_mask128(s));
    rt_u128 r = rt_shr128(x, s);
    r.lo |= (out.hi | out.lo) != 0;
    return r;
}

// The number of leading zero bits of x, 128 for zero.
constexpr int rt_clz128(rt_u128 x) {
    return x.hi != 0 ? std::countl_zero(x.hi) : 64 + std::countl_zero(x.lo);
}

constexpr bool rt_eq128(rt_u128 x, rt_u128 y) {
    return x.hi == y.hi && x.lo == y.lo;
}

constexpr bool rt_less128(rt_u128 x, rt_u128 y) {
    return x.hi < y.hi || (x.hi == y.hi && x.lo < y.lo);
}

// floor(x / d) for x.hi < d, where the quotient fits a word: long division a bit at a
// time, the same on every target and usable in a constant expression.
constexpr std::uint64_t rt_div64(rt_u128 x, std::uint64_t d) {
    std::uint64_t r = x.hi, q = 0;
    for (int i = 63; i >= 0; --i) {
        bool carry = r >> 63;  // the remainder's bit 64 after the shift
        r = (r << 1) | ((x.lo >> i) & 1);
        q <<= 1;
        if (carry || r >= d) {
            r -= d;
            q |= 1;
        }
    }
    return q;
}
