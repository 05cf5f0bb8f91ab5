// Internal to the fewest decimals: a whole number below 2^54 (every 16-digit form's) divided
// by a power of ten, by one multiplication and a shift, and the run of 0 digits that ends one.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>

#include "runtime/wide.h"

constexpr int VPR_DIV_MAX = 16;                      // the largest power divided by
constexpr std::uint64_t VPR_DIV_LIMIT = 1ull << 54;  // the dividends lie below

// 10^0 to 10^16.
constexpr auto VPR_TEN = [] {
    std::array<std::uint64_t, VPR_DIV_MAX + 1> t{};
    t[0] = 1;
    for (int i = 1; i <= VPR_DIV_MAX; ++i)
        t[i] = t[i - 1] * 10;
    return t;
}();

// m / 10^j as a product: with l the bits of 10^j, r = ceil(2^(63 + l) / 10^j) fits 64 bits
// and exceeds 2^(63 + l) / 10^j by less than 1, so m * r / 2^(63 + l) exceeds m / 10^j by
// less than 2^(54 - 63 - l), too little to reach the next whole number (tested at every
// power's boundaries k * 10^j - 1 and k * 10^j).
struct vpr_division {
    std::uint64_t r;
    int shift;
};

constexpr auto VPR_DIVISIONS = [] {
    std::array<vpr_division, VPR_DIV_MAX + 1> t{};
    for (int j = 0; j <= VPR_DIV_MAX; ++j) {
        int l = std::bit_width(VPR_TEN[j] - 1);  // ceil(log2(10^j))
        rt_u128 p = rt_shl128(rt_u128{0, 1}, 63 + l);
        t[j] = {rt_div64(rt_add64(p, VPR_TEN[j] - 1), VPR_TEN[j]), 63 + l};
    }
    return t;
}();

// floor(m / 10^j) for m < VPR_DIV_LIMIT and 1 <= j <= 16, where the shift passes 64: the
// high half of the product, shifted.
constexpr std::uint64_t vpr_divpow10(std::uint64_t m, int j) {
    assert(m < VPR_DIV_LIMIT && j >= 1 && j <= VPR_DIV_MAX);
    const vpr_division& d = VPR_DIVISIONS[j];
    return rt_mulhi64(m, d.r) >> (d.shift - 64);
}
static_assert(vpr_divpow10(9999999999999999, 15) == 9 && vpr_divpow10(9999999999999999, 16) == 0 &&
              vpr_divpow10(1234567890123456, 1) == 123456789012345);

// A run of n zero digits at the end of h: h times the inverse of 5^n modulo 2^64 is
// h / 5^n when 5^n divides h, and then at most most * 2^n; else more. Turned right by n,
// the bits that 2^n leaves behind come to the top: at most most, and then h / 10^n,
// exactly when 10^n divides h.
struct vpr_zero_run {
    int n;
    std::uint64_t inverse;  // 5^-n modulo 2^64
    std::uint64_t most;     // floor((2^64 - 1) / 10^n)
};

constexpr vpr_zero_run vpr_run_of(int n) {
    constexpr std::uint64_t INVERSE_5 = 0xCCCCCCCCCCCCCCCD;  // 5 * this is 1 modulo 2^64
    std::uint64_t inverse = 1;
    for (int i = 0; i < n; ++i)
        inverse *= INVERSE_5;
    return {n, inverse, ~std::uint64_t{0} / VPR_TEN[static_cast<std::size_t>(n)]};
}

constexpr vpr_zero_run VPR_ZERO_RUNS[] = {vpr_run_of(8), vpr_run_of(4), vpr_run_of(2),
                                          vpr_run_of(1)};
static_assert(5 * 0xCCCCCCCCCCCCCCCD == 1 && 1000 * vpr_run_of(3).inverse == 8);

// How many 0 digits end h (0 < h < 10^16, so at most 15): taken off by eights, fours,
// twos and ones, with no loop of the run's length.
constexpr int vpr_zeros(std::uint64_t h) {
    assert(h > 0 && h < VPR_TEN[16]);
    if (h % 10 != 0) return 0;
    int z = 0;
    for (const vpr_zero_run& r : VPR_ZERO_RUNS)
        if (std::uint64_t q = std::rotr(h * r.inverse, r.n); q <= r.most) {
            h = q;
            z += r.n;
        }
    return z;
}
static_assert(vpr_zeros(1) == 0 && vpr_zeros(1000000000000000) == 15 && vpr_zeros(1200) == 2);
