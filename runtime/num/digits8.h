// The digit writers of the real layouts and the display's fixed writers, inline: they sit
// on every number's way to its text, and a call costs as much as their few steps.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>

#include "runtime/io/chars.h"

// The 2 * PAIRS decimal digits of v < 10^(2 * PAIRS) into d, leading zeros included, for
// PAIRS 1 to 4. t holds v / 10^(2 * PAIRS - 2) with 52 bits behind the point; each step
// takes the two digits before the point and moves the next two there. The multiplier
// exceeds 2^52 / 10^(2 * PAIRS - 2) by less than 1, so t is high by less than
// 10^(2 * PAIRS) units of 2^-52, and by less than 10^(2 * PAIRS + 2i) after i steps of 100,
// while the exact fraction then is a multiple of 10^-(2 * PAIRS - 2 - 2i), whose room below
// the next whole number is at least 2^52 * 10^-(2 * PAIRS - 2 - 2i) units: the error stays
// below the room where 10^(4 * PAIRS - 2) < 2^52, for every PAIRS up to 4 (checked for
// every v by the tests realtext.eight_digits_of_every_value and
// realtext.four_digits_of_every_value).
template <int PAIRS>
inline void rt_digitpairs(char* d, std::uint32_t v) {
    static_assert(PAIRS >= 1 && PAIRS <= 4);
    constexpr std::uint64_t SCALE = PAIRS == 1   ? 1
                                    : PAIRS == 2 ? 100
                                    : PAIRS == 3 ? 10000
                                                 : 1000000;
    assert(v < SCALE * 100);
    constexpr std::uint64_t TO_PAIRS = (1ull << 52) / SCALE + 1;
    constexpr std::uint64_t FRACTION = (1ull << 52) - 1;
    std::uint64_t t = v * TO_PAIRS;
    for (int i = 0; i < 2 * PAIRS; i += 2) {
        std::memcpy(d + i, &RT_PAIRS[2 * (t >> 52)], 2);
        t = (t & FRACTION) * 100;
    }
}

// The eight decimal digits of v < 10^8 into d[0..8), leading zeros included.
inline void rt_digits8(char* d, std::uint32_t v) {
    rt_digitpairs<4>(d, v);
}

// The four decimal digits of v < 10^4 into d[0..4), leading zeros included: two steps of
// the eight-digit writer's four.
inline void rt_digits4(char* d, std::uint32_t v) {
    rt_digitpairs<2>(d, v);
}
