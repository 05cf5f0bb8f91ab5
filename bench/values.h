// The value sets of the benchmarks, the same for every run: doubles of many magnitudes
// and digit counts, the lengths people type, and random doubles over 1e-30 .. 1e30.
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

// What people type: a default, an angle, a result, a measure, a small and a large number.
inline const std::array<double, 6>& typed_values() {
    static const std::array<double, 6> values = {0.75, 1.5, 0.7306, 12345.678, 1e-7, 6.02e23};
    return values;
}

// Random doubles, log-uniform over 1e-30 .. 1e30, with random signs and all 53 bits.
inline const std::array<double, 256>& random_values() {
    static const std::array<double, 256> values = [] {
        std::array<double, 256> v{};
        std::uint64_t x = 0x9E3779B97F4A7C15ull;
        for (std::size_t i = 0; i < v.size(); ++i) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            double u = static_cast<double>(x >> 11) / 9007199254740992.0;  // [0, 1)
            v[i] = std::pow(10.0, -30 + 60 * u);
            if (x & 1) v[i] = -v[i];
        }
        return v;
    }();
    return values;
}
