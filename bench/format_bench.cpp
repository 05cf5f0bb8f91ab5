// Our formatter against glibc snprintf, and our real scan against strtod, on the same
// values.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/values.h"
#include "runtime/format.h"
#include "runtime/realscan.h"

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

BENCHMARK_CAPTURE(ours, f4, "%.4f");
BENCHMARK_CAPTURE(glibc, f4, "%.4f");
BENCHMARK_CAPTURE(ours, e15, "%.15e");
BENCHMARK_CAPTURE(glibc, e15, "%.15e");
BENCHMARK_CAPTURE(ours, g, "%g");
BENCHMARK_CAPTURE(glibc, g, "%g");
BENCHMARK(scan_ours);
BENCHMARK(scan_strtod);

}  // namespace
