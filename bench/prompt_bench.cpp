// vpr and vin against the least the C library needs for the same work.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/values.h"
#include "prompt/prompt.h"
#include "runtime/console.h"

namespace {

void vpr_of(benchmark::State& state, const char* fmt) {
    const auto& v = bench_values();
    std::size_t i = 0;
    for (auto _ : state)
        vpr("", &v[i++ & 255], fmt);
}

void snprintf_17g(benchmark::State& state) {
    const auto& v = bench_values();
    char buf[64];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%.17g", v[i++ & 255]));
        benchmark::ClobberMemory();
    }
}

constexpr const char* ANSWER = "1.2345\n";
constexpr int ANSWERS = 2000000;

// Standard input from a file of ANSWERS answer lines, new for every run.
void answers_on_stdin() {
    char path[] = "/tmp/sinebar-bench-XXXXXX";
    int fd = mkstemp(path);
    std::string block;
    for (int i = 0; i < 1000; ++i)
        block += ANSWER;
    for (int i = 0; i < ANSWERS / 1000; ++i)
        if (write(fd, block.data(), block.size()) < 0) std::abort();
    lseek(fd, 0, SEEK_SET);
    dup2(fd, 0);
    close(fd);
    unlink(path);
    rt_coninit();
}

void vin_double(benchmark::State& state) {
    answers_on_stdin();
    double d;
    for (auto _ : state) {
        vin("Diameter", &d, "lf", 0.75, "in");
        benchmark::DoNotOptimize(d);
    }
}

void strtod_snprintf(benchmark::State& state) {
    char buf[64];
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::strtod(ANSWER, nullptr));
        benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%s", ANSWER));
        benchmark::ClobberMemory();
    }
}

BENCHMARK_CAPTURE(vpr_of, lf, "lf");
BENCHMARK_CAPTURE(vpr_of, le, "le");
BENCHMARK_CAPTURE(vpr_of, lg, "lg");
BENCHMARK(snprintf_17g);
BENCHMARK(vin_double)->Iterations(ANSWERS / 2);
BENCHMARK(strtod_snprintf);

}  // namespace
