// Internal to the fewest decimals: a whole number below 2^54 (every 16-digit form's) divided
// by a power of ten, by one multiplication and a shift.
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
