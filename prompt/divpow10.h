// Internal to the fewest decimals (ndec), whose arithmetic the fixed writer shares: a whole
// number below 2^54 (every 16-digit form's) divided by a power of ten, by one multiplication
// and a shift, and the run of 0 digits that ends one.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>

#include "runtime/num/wide.h"

constexpr int NDEC_DIV_MAX = 16;                      // the largest power divided by
constexpr std::uint64_t NDEC_DIV_LIMIT = 1ull << 54;  // the dividends lie below

// 10^0 to 10^16.
constexpr auto NDEC_TEN = [] {
    std::array<std::uint64_t, NDEC_DIV_MAX + 1> t{};
    t[0] = 1;
    for (int i = 1; i <= NDEC_DIV_MAX; ++i)
        t[i] = t[i - 1] * 10;
    return t;
}();

// m / 10^j as a product: with l the bits of 10^j, r = ceil(2^(63 + l) / 10^j) fits 64 bits
// and exceeds 2^(63 + l) / 10^j by less than 1, so m * r / 2^(63 + l) exceeds m / 10^j by
// less than 2^(54 - 63 - l), too little to reach the next whole number (tested at every
// power's boundaries k * 10^j - 1 and k * 10^j).
struct ndec_division {
    std::uint64_t r;
    int shift;
};

constexpr auto NDEC_DIVISIONS = [] {
    std::array<ndec_division, NDEC_DIV_MAX + 1> t{};
    for (int j = 0; j <= NDEC_DIV_MAX; ++j) {
        int l = std::bit_width(NDEC_TEN[j] - 1);  // ceil(log2(10^j))
        rt_u128 p = rt_shl128(rt_u128{0, 1}, 63 + l);
        t[j] = {rt_div64(rt_add64(p, NDEC_TEN[j] - 1), NDEC_TEN[j]), 63 + l};
    }
    return t;
}();

// floor(m / 10^j) for m < NDEC_DIV_LIMIT and 1 <= j <= 16, where the shift passes 64: the
// high half of the product, shifted.
constexpr std::uint64_t ndec_divpow10(std::uint64_t m, int j) {
    assert(m < NDEC_DIV_LIMIT && j >= 1 && j <= NDEC_DIV_MAX);
    const ndec_division& d = NDEC_DIVISIONS[j];
    return rt_mulhi64(m, d.r) >> (d.shift - 64);
}
static_assert(ndec_divpow10(9999999999999999, 15) == 9 &&
              ndec_divpow10(9999999999999999, 16) == 0 &&
              ndec_divpow10(1234567890123456, 1) == 123456789012345);

// A run of n zero digits at the end of h: h times the inverse of 5^n modulo 2^64 is
// h / 5^n when 5^n divides h, and then at most most * 2^n; else more. Turned right by n,
// the bits that 2^n leaves behind come to the top: at most most, and then h / 10^n,
// exactly when 10^n divides h.
struct ndec_zero_run {
    int n;
    std::uint64_t inverse;  // 5^-n modulo 2^64
    std::uint64_t most;     // floor((2^64 - 1) / 10^n)
};

constexpr ndec_zero_run ndec_run_of(int n) {
    constexpr std::uint64_t INVERSE_5 = 0xCCCCCCCCCCCCCCCD;  // 5 * this is 1 modulo 2^64
    std::uint64_t inverse = 1;
    for (int i = 0; i < n; ++i)
        inverse *= INVERSE_5;
    return {n, inverse, ~std::uint64_t{0} / NDEC_TEN[static_cast<std::size_t>(n)]};
}

constexpr ndec_zero_run NDEC_ZERO_RUNS[] = {ndec_run_of(8), ndec_run_of(4), ndec_run_of(2),
                                            ndec_run_of(1)};
static_assert(5 * 0xCCCCCCCCCCCCCCCD == 1 && 1000 * ndec_run_of(3).inverse == 8);

// How many 0 digits end h (0 < h < 10^16, so at most 15): taken off by eights, fours,
// twos and ones, with no loop of the run's length.
constexpr int ndec_zeros(std::uint64_t h) {
    assert(h > 0 && h < NDEC_TEN[16]);
    if (h % 10 != 0) return 0;
    int z = 0;
    for (const ndec_zero_run& r : NDEC_ZERO_RUNS)
        if (std::uint64_t q = std::rotr(h * r.inverse, r.n); q <= r.most) {
            h = q;
            z += r.n;
        }
    return z;
}
static_assert(ndec_zeros(1) == 0 && ndec_zeros(1000000000000000) == 15 && ndec_zeros(1200) == 2);
