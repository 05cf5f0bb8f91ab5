// vpr and vin against the least the C library needs for the same work.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "bench/values.h"
#include "prompt/prompt.h"
#include "runtime/io/console.h"
#ifdef SINEBAR_BENCH_FMT
#include <fmt/format.h>
#endif

namespace {

// vpr and ndec are called in their untyped forms, the display's own entries; a typed
// call adds its type check in front. The three value sets, by number.
enum : int { TYPED, BENCH, RANDOM };

struct value_set {
    const double* v;
    std::size_t n;
};

value_set values_of(int set) {
    switch (set) {
        case TYPED:
            return {typed_values().data(), typed_values().size()};
        case BENCH:
            return {bench_values().data(), bench_values().size()};
        default:
            return {random_values().data(), random_values().size()};
    }
}

void vpr_of(benchmark::State& state, const char* fmt, int set) {
    value_set s = values_of(set);
    std::size_t i = 0;
    for (auto _ : state) {
        vpr("", static_cast<const void*>(&s.v[i]), fmt);
        if (++i == s.n) i = 0;
    }
}

// One glibc print of the value with all the digits it needs, and its bytes written.
void snprintf_17g(benchmark::State& state, int set) {
    value_set s = values_of(set);
    std::FILE* null = std::fopen("/dev/null", "w");
    char buf[64];
    std::size_t i = 0;
    for (auto _ : state) {
        int n = std::snprintf(buf, sizeof buf, "%.17g", s.v[i]);
        std::fwrite(buf, 1, static_cast<std::size_t>(n), null);
        if (++i == s.n) i = 0;
    }
    std::fclose(null);
}

// The same while a second thread lives (it waits for the end): every call takes the
// console's lock, uncontended.
void vpr_threaded(benchmark::State& state, const char* fmt, int set) {
    std::mutex m;
    std::condition_variable cv;
    bool end = false;
    std::thread waiter([&] {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return end; });
    });
    vpr_of(state, fmt, set);
    {
        std::lock_guard<std::mutex> lock(m);
        end = true;
    }
    cv.notify_one();
    waiter.join();
}

#ifdef SINEBAR_BENCH_FMT
// {fmt}'s shortest text of the value and a line end, its bytes written through stdio to
// the same sink as vpr's: what a user of the formatting library would write instead.
void fmt_line(benchmark::State& state, int set) {
    value_set s = values_of(set);
    std::FILE* null = std::fopen("/dev/null", "w");
    char buf[64];
    std::size_t i = 0;
    for (auto _ : state) {
        char* end = fmt::format_to(buf, "{}\n", s.v[i]);
        std::fwrite(buf, 1, static_cast<std::size_t>(end - buf), null);
        if (++i == s.n) i = 0;
    }
    std::fclose(null);
}
#endif

void ndec_of(benchmark::State& state, const char* fmt, int set) {
    value_set s = values_of(set);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ndec(static_cast<const void*>(&s.v[i]), fmt));
        if (++i == s.n) i = 0;
    }
}

// The shortest text that reads back as the value.
void to_chars_shortest(benchmark::State& state, int set) {
    value_set s = values_of(set);
    char buf[32];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::to_chars(buf, buf + sizeof buf, s.v[i]).ptr);
        benchmark::ClobberMemory();
        if (++i == s.n) i = 0;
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

BENCHMARK_CAPTURE(vpr_of, lf_typed, "lf", TYPED);
BENCHMARK_CAPTURE(vpr_of, le_typed, "le", TYPED);
BENCHMARK_CAPTURE(vpr_of, lg_typed, "lg", TYPED);
BENCHMARK_CAPTURE(snprintf_17g, typed, TYPED);
BENCHMARK_CAPTURE(vpr_of, lf_bench, "lf", BENCH);
BENCHMARK_CAPTURE(vpr_of, le_bench, "le", BENCH);
BENCHMARK_CAPTURE(vpr_of, lg_bench, "lg", BENCH);
BENCHMARK_CAPTURE(snprintf_17g, bench, BENCH);
BENCHMARK_CAPTURE(vpr_of, lf_random, "lf", RANDOM);
BENCHMARK_CAPTURE(vpr_of, le_random, "le", RANDOM);
BENCHMARK_CAPTURE(vpr_of, lg_random, "lg", RANDOM);
BENCHMARK_CAPTURE(snprintf_17g, random, RANDOM);
// vpr of a line against {fmt}'s line.
BENCHMARK_CAPTURE(vpr_of, lf_line_typed, "lf\n", TYPED);
BENCHMARK_CAPTURE(vpr_of, lg_line_typed, "lg\n", TYPED);
BENCHMARK_CAPTURE(vpr_of, lf_line_bench, "lf\n", BENCH);
BENCHMARK_CAPTURE(vpr_of, lg_line_bench, "lg\n", BENCH);
BENCHMARK_CAPTURE(vpr_of, lf_line_random, "lf\n", RANDOM);
BENCHMARK_CAPTURE(vpr_of, lg_line_random, "lg\n", RANDOM);
BENCHMARK_CAPTURE(vpr_threaded, lf_line_bench, "lf\n", BENCH);
BENCHMARK_CAPTURE(vpr_threaded, lg_line_bench, "lg\n", BENCH);
#ifdef SINEBAR_BENCH_FMT
BENCHMARK_CAPTURE(fmt_line, typed, TYPED);
BENCHMARK_CAPTURE(fmt_line, bench, BENCH);
BENCHMARK_CAPTURE(fmt_line, random, RANDOM);
#endif
BENCHMARK_CAPTURE(ndec_of, lf_typed, "lf", TYPED);
BENCHMARK_CAPTURE(ndec_of, le_typed, "le", TYPED);
BENCHMARK_CAPTURE(ndec_of, lg_typed, "lg", TYPED);
BENCHMARK_CAPTURE(to_chars_shortest, typed, TYPED);
BENCHMARK_CAPTURE(ndec_of, lf_bench, "lf", BENCH);
BENCHMARK_CAPTURE(ndec_of, le_bench, "le", BENCH);
BENCHMARK_CAPTURE(ndec_of, lg_bench, "lg", BENCH);
BENCHMARK_CAPTURE(to_chars_shortest, bench, BENCH);
BENCHMARK_CAPTURE(ndec_of, lf_random, "lf", RANDOM);
BENCHMARK_CAPTURE(ndec_of, le_random, "le", RANDOM);
BENCHMARK_CAPTURE(ndec_of, lg_random, "lg", RANDOM);
BENCHMARK_CAPTURE(to_chars_shortest, random, RANDOM);
BENCHMARK_CAPTURE(vin_double, number, "1.2345\n")->Iterations(ANSWERS / 2);
BENCHMARK_CAPTURE(glibc_prompt, number, "1.2345\n")->Iterations(ANSWERS / 2);
BENCHMARK_CAPTURE(vin_double, empty, "\n")->Iterations(ANSWERS / 2);
BENCHMARK_CAPTURE(glibc_prompt, empty, "\n")->Iterations(ANSWERS / 2);

}  // namespace
