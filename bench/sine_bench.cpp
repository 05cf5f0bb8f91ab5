// The runtime's sine against the C library's, on the same arguments: the dialogue's
// (the half angles, in radians, of -720 to 720 degrees) and random doubles of every
// magnitude from 2^-26 to 2^31.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "runtime/num/sine.h"

namespace {

std::vector<double> arguments(bool every_magnitude) {
    std::vector<double> v;
    std::uint64_t s = 0x2545F4914F6CDD1Dull;
    for (int i = 0; i < 4096; ++i) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        if (every_magnitude) {
            auto e = static_cast<std::uint64_t>(1023 - 26 + static_cast<int>(s % 57));
            v.push_back(std::bit_cast<double>((s >> 12) | e << 52));
        } else {  // -720 to 720 degrees, halved, in radians
            v.push_back((static_cast<double>(s % 1440001) / 1000 - 720.0) * 0.00872664625997);
        }
    }
    return v;
}

void sine_of(benchmark::State& state, double (*f)(double), bool every_magnitude) {
    std::vector<double> v = arguments(every_magnitude);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f(v[i]));
        i = (i + 1) & 4095;
    }
}

double libc_sin(double x) {
    return std::sin(x);
}

void runtime(benchmark::State& state, bool every_magnitude) {
    sine_of(state, rt_sine, every_magnitude);
}

void libc(benchmark::State& state, bool every_magnitude) {
    sine_of(state, libc_sin, every_magnitude);
}

// The accurate stage alone, which the fast one leaves about one argument in sixty.
void accurate_stage(benchmark::State& state, bool every_magnitude) {
    sine_of(state, rt_sineaccurate, every_magnitude);
}

BENCHMARK_CAPTURE(runtime, sine_dialogue, false);
BENCHMARK_CAPTURE(libc, sine_dialogue, false);
BENCHMARK_CAPTURE(runtime, sine_every_magnitude, true);
BENCHMARK_CAPTURE(libc, sine_every_magnitude, true);
BENCHMARK_CAPTURE(accurate_stage, sine_every_magnitude, true);

}  // namespace
