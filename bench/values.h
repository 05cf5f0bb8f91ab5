// Doubles of many magnitudes and digit counts, the same for every benchmark.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

inline const std::array<double, 256>& bench_values() {
    static const std::array<double, 256> values = [] {
        std::array<double, 256> v{};
        std::uint64_t x = 88172645463325252ull;
        for (std::size_t i = 0; i < v.size(); ++i) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            double m = static_cast<double>(x >> 11) / 9007199254740992.0;  // [0, 1)
            int e = static_cast<int>(x % 13) - 6;                          // 1e-6 .. 1e6
            v[i] = (i % 4 == 0 ? std::round(m * 1e4) / 1e4 : m) * std::pow(10.0, e);
            if (i % 2) v[i] = -v[i];
        }
        return v;
    }();
    return values;
}
