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

constexpr int ANSWERS = 2000000;

// A file of ANSWERS copies of the answer line, open for reading at its start.
int answers_file(const char* answer) {
    char path[] = "/tmp/sinebar-bench-XXXXXX";
    int fd = mkstemp(path);
    std::string block;
    for (int i = 0; i < 1000; ++i)
        block += answer;
    for (int i = 0; i < ANSWERS / 1000; ++i)
        if (write(fd, block.data(), block.size()) < 0) std::abort();
    lseek(fd, 0, SEEK_SET);
    unlink(path);
    return fd;
}

// vin of a double as the program asks: the prompt with its default, one answer line, the
// value or the default stored.
void vin_double(benchmark::State& state, const char* answer) {
    int fd = answers_file(answer);
    dup2(fd, 0);
    close(fd);
    rt_coninit();
    double d;
    for (auto _ : state) {
        vin("Diameter", &d, "lf", 0.75, "in");
        benchmark::DoNotOptimize(d);
    }
}

// The least glibc needs for the same: the prompt through fprintf with %g for the
// default, fgets of the line, strtod, the default when no number was read.
void glibc_prompt(benchmark::State& state, const char* answer) {
    std::FILE* in = fdopen(answers_file(answer), "r");
    char line[64];
    double d;
    for (auto _ : state) {
        std::fprintf(stdout, "%s [%g %s] ? ", "Diameter", 0.75, "in");
        if (!std::fgets(line, sizeof line, in)) std::abort();
        char* end;
        d = std::strtod(line, &end);
        if (end == line) d = 0.75;
        benchmark::DoNotOptimize(d);
    }
    std::fclose(in);
}

BENCHMARK_CAPTURE(vpr_of, lf, "lf");
BENCHMARK_CAPTURE(vpr_of, le, "le");
BENCHMARK_CAPTURE(vpr_of, lg, "lg");
BENCHMARK(snprintf_17g);
BENCHMARK_CAPTURE(vin_double, number, "1.2345\n")->Iterations(ANSWERS / 2);
BENCHMARK_CAPTURE(glibc_prompt, number, "1.2345\n")->Iterations(ANSWERS / 2);
BENCHMARK_CAPTURE(vin_double, empty, "\n")->Iterations(ANSWERS / 2);
BENCHMARK_CAPTURE(glibc_prompt, empty, "\n")->Iterations(ANSWERS / 2);

}  // namespace
