// The eight-digit writer of the real layouts and the display's fixed writers, inline: it
// sits on every number's way to its text, and a call costs as much as its few steps.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>

#include "runtime/io/chars.h"

// The eight decimal digits of v < 10^8 into d[0..8), leading zeros included. t holds
// v / 10^6 with 52 bits behind the point; each step takes the two digits before the point
// and moves the next two there. The multiplier exceeds 2^52 / 10^6 by less than 1, so t is
// high by less than 10^8 units of 2^-52, and by less than 10^14 after three steps of 100:
// at each step less than the room the exact fraction leaves below the next whole number
// (checked for every v by the test realtext.eight_digits_of_every_value).
inline void rt_digits8(char* d, std::uint32_t v) {
    assert(v < 100000000);
    constexpr std::uint64_t TO_PAIRS = (1ull << 52) / 1000000 + 1;
    constexpr std::uint64_t FRACTION = (1ull << 52) - 1;
    std::uint64_t t = v * TO_PAIRS;
    for (int i = 0; i < 8; i += 2) {
        std::memcpy(d + i, &RT_PAIRS[2 * (t >> 52)], 2);
        t = (t & FRACTION) * 100;
    }
}
