// Our formatter against glibc snprintf, and our real scan against strtod, on the same
// values.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bench/values.h"
#include "runtime/fmt/format.h"
#include "runtime/num/realscan.h"
#include "runtime/num/realtext.h"

namespace {

void ours(benchmark::State& state, const char* fmt) {
    const auto& v = bench_values();
    char buf[64];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rt_snprintf(buf, sizeof buf, fmt, rt_real(v[i++ & 255])));
        benchmark::ClobberMemory();
    }
}

void glibc(benchmark::State& state, const char* fmt) {
    const auto& v = bench_values();
    char buf[64];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, fmt, v[i++ & 255]));
        benchmark::ClobberMemory();
    }
}

// The texts both scans read: the values at 17 significant digits, and short ones.
const std::array<std::array<char, 32>, 512>& texts() {
    static const auto t = [] {
        std::array<std::array<char, 32>, 512> t{};
        const auto& v = bench_values();
        for (std::size_t i = 0; i < 256; ++i) {
            std::snprintf(t[i].data(), 32, "%.17g", v[i]);
            std::snprintf(t[i + 256].data(), 32, "%.6g", v[i]);
        }
        return t;
    }();
    return t;
}

void scan_ours(benchmark::State& state) {
    const auto& t = texts();
    std::size_t i = 0;
    for (auto _ : state) {
        double d;
        const char* end;
        benchmark::DoNotOptimize(rt_strtoreal(t[i++ & 511].data(), &d, &end));
        benchmark::DoNotOptimize(d);
    }
}

void scan_strtod(benchmark::State& state) {
    const auto& t = texts();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(std::strtod(t[i++ & 511].data(), nullptr));
}

// Doubles spread evenly over the exponents of 1e-30..1e30, where the digit work of a
// value and its read-backs is widest.
const std::array<double, 256>& wide_values() {
    static const auto v = [] {
        std::array<double, 256> v{};
        std::uint64_t x = 0x2545F4914F6CDD1Dull;
        for (double& d : v) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            d = std::ldexp(static_cast<double>(x >> 11), static_cast<int>(x % 200) - 153);
        }
        return v;
    }();
    return v;
}

const std::array<double, 256>& set_of(const benchmark::State& state) {
    return state.range(0) ? wide_values() : bench_values();
}

void formof(benchmark::State& state) {
    const auto& v = set_of(state);
    std::size_t i = 0;
    for (auto _ : state) {
        rt_digits f;
        rt_todigits(v[i++ & 255], &f);
        benchmark::DoNotOptimize(f);
    }
}

// The C++ library's correctly rounded 16 digits, for comparison.
void to_chars_e15(benchmark::State& state) {
    const auto& v = set_of(state);
    char buf[32];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            std::to_chars(buf, buf + sizeof buf, v[i++ & 255], std::chars_format::scientific, 15));
        benchmark::ClobberMemory();
    }
}

BENCHMARK(formof)->Arg(0)->Arg(1);
BENCHMARK(to_chars_e15)->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(ours, f4, "%.4f");
BENCHMARK_CAPTURE(glibc, f4, "%.4f");
BENCHMARK_CAPTURE(ours, e15, "%.15e");
BENCHMARK_CAPTURE(glibc, e15, "%.15e");
BENCHMARK_CAPTURE(ours, g, "%g");
BENCHMARK_CAPTURE(glibc, g, "%g");
BENCHMARK(scan_ours);
BENCHMARK(scan_strtod);

}  // namespace
