// vpr and ndec side by side with what a user would write instead, in one process: {fmt}'s
// shortest text and a line end through stdio, and the floor of the same bytes (the
// shortest text by std::to_chars copied into a 4 KiB block written out in 512-byte
// blocks). Every round times each contender once over the same values, in an order that
// rotates from round to round; the figures are the medians of the rounds and the spread
// of the per-round ratios. Each value set goes to /dev/null and to a regular file.
//
// Usage: side_by_side [ROUNDS] (30 by default), under taskset with eight processors
// (taskset -c 0-7): the one-thread comparisons run on the first, the eight threads on one
// each. The calls are the typed ones. The report goes to standard error: standard output
// is the sink measured.
#include <fcntl.h>
#include <fmt/format.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "prompt/prompt.h"
#include "runtime/io/console.h"

namespace {

constexpr std::size_t SET_SIZE = 4096;
constexpr int CALLS = 20000;  // a contender's calls in one round

struct value_set {
    const char* name;
    std::vector<double> v;
};

std::uint64_t next(std::uint64_t* x) {
    *x ^= *x << 13;
    *x ^= *x >> 7;
    *x ^= *x << 17;
    return *x;
}

std::vector<value_set> value_sets() {
    std::vector<value_set> sets;
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    value_set bits{"random bits, every exponent", {}};
    while (bits.v.size() < SET_SIZE) {
        double d = std::bit_cast<double>(next(&x));
        if (std::isfinite(d)) bits.v.push_back(d);
    }
    value_set typed{"1-4 digits, 0-4 decimals", {}};
    for (std::size_t i = 0; i < SET_SIZE; ++i) {
        int digits = 1 + static_cast<int>(next(&x) % 4);
        int decimals = static_cast<int>(next(&x) % 5);
        double n = static_cast<double>(next(&x) % static_cast<std::uint64_t>(std::pow(10, digits)));
        typed.v.push_back(n / std::pow(10, decimals));
    }
    value_set ints{"integers of 1-15 digits", {}};
    for (std::size_t i = 0; i < SET_SIZE; ++i) {
        int digits = 1 + static_cast<int>(next(&x) % 15);
        auto top = static_cast<std::uint64_t>(std::pow(10.0, digits));
        ints.v.push_back(static_cast<double>(next(&x) % top));
    }
    sets.push_back(bits);
    sets.push_back(typed);
    sets.push_back(ints);
    return sets;
}

// The floor's sink: a 4 KiB block, written out in 512-byte blocks as it fills.
struct block_sink {
    int fd = -1;
    char buf[4096];
    std::size_t n = 0;
    void put(const char* s, std::size_t k) {
        if (n + k > sizeof buf) flush();
        std::memcpy(buf + n, s, k);
        n += k;
    }
    void flush() {
        std::size_t at = 0;
        while (n - at >= 512) {
            if (write(fd, buf + at, 512) < 0) std::abort();
            at += 512;
        }
        std::memmove(buf, buf + at, n - at);
        n -= at;
    }
};

struct contender {
    const char* name;
    std::function<void(const double*, int)> run;  // calls on values v[0], v[1], ...
};

double seconds(const contender& c, const std::vector<double>& v, std::size_t* at) {
    auto start = std::chrono::steady_clock::now();
    for (int done = 0; done < CALLS;) {
        int k = static_cast<int>(std::min<std::size_t>(v.size() - *at, CALLS - done));
        c.run(v.data() + *at, k);
        done += k;
        *at = (*at + static_cast<std::size_t>(k)) % v.size();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> x) {
    std::sort(x.begin(), x.end());
    return x[x.size() / 2];
}

// Times the contenders interleaved; prints each one's median ns a call and, for all but
// the first, the median and range of its ratio to the first.
void compare(const char* title, const std::vector<contender>& cs, const std::vector<double>& v,
             int rounds) {
    std::vector<std::vector<double>> t(cs.size());
    std::size_t at = 0;
    for (int r = -2; r < rounds; ++r)  // two rounds of warm-up
        for (std::size_t k = 0; k < cs.size(); ++k) {
            std::size_t i = (k + static_cast<std::size_t>(r + 2)) % cs.size();
            double s = seconds(cs[i], v, &at);
            if (r >= 0) t[i].push_back(s);
        }
    std::fprintf(stderr, "%s\n", title);
    for (std::size_t i = 0; i < cs.size(); ++i) {
        std::fprintf(stderr, "  %-34s %8.1f ns", cs[i].name, median(t[i]) / CALLS * 1e9);
        if (i > 0) {
            std::vector<double> ratio;
            for (int r = 0; r < rounds; ++r)
                ratio.push_back(t[i][static_cast<std::size_t>(r)] /
                                t[0][static_cast<std::size_t>(r)]);
            std::sort(ratio.begin(), ratio.end());
            std::fprintf(stderr, "   %.2f of the first (%.2f .. %.2f)", median(ratio),
                         ratio.front(), ratio.back());
        }
        std::fprintf(stderr, "\n");
    }
}

int open_sink(bool file, std::string* path) {
    if (!file) return open("/dev/null", O_WRONLY);
    char name[] = "/tmp/sinebar-side-XXXXXX";
    int fd = mkstemp(name);
    *path = name;
    return fd;
}

// The processors the process may run on (taskset), in order.
std::vector<int> allowed_cpus() {
    std::vector<int> cpus;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) cpus.push_back(c);
    return cpus;
}

// Pins the calling thread to one processor.
void pin(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

// Eight threads writing one file: vpr's throughput against {fmt} and fwrite to one stdio
// stream, as calls per second. Given eight processors or more, each thread has one.
void threads(const std::vector<double>& v, int rounds, const std::vector<int>& cpus) {
    constexpr int THREADS = 8;
    constexpr int EACH = 20000;
    std::string path;
    int fd = open_sink(true, &path);
    std::FILE* f = fdopen(dup(fd), "w");
    dup2(fd, 1);
    rt_coninit();
    auto time = [&](auto work) {
        auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> ts;
        for (int i = 0; i < THREADS; ++i)
            ts.emplace_back([&, i] {
                if (cpus.size() >= THREADS) pin(cpus[static_cast<std::size_t>(i)]);
                work(i);
            });
        for (auto& t : ts)
            t.join();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> ratio;
    for (int r = 0; r < rounds; ++r) {
        double a = time([&](int i) {
            for (int k = 0; k < EACH; ++k)
                vpr("", &v[static_cast<std::size_t>(i * EACH + k) % v.size()], "lf\n");
        });
        double b = time([&](int i) {
            char buf[64];
            for (int k = 0; k < EACH; ++k) {
                char* end = fmt::format_to(buf, "{}\n",
                                           v[static_cast<std::size_t>(i * EACH + k) % v.size()]);
                std::fwrite(buf, 1, static_cast<std::size_t>(end - buf), f);
            }
        });
        ratio.push_back(b / a);  // vpr's throughput over {fmt}'s
    }
    rt_conflush();
    std::fclose(f);
    close(fd);
    unlink(path.c_str());
    std::sort(ratio.begin(), ratio.end());
    std::fprintf(stderr,
                 "eight threads, one file, random bits, \"lf\\n\": vpr's throughput %.2f of "
                 "{fmt}'s (%.2f .. %.2f)\n",
                 median(ratio), ratio.front(), ratio.back());
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 30;
    std::vector<value_set> sets = value_sets();
    // One thread on one processor: the first the process may use.
    std::vector<int> cpus = allowed_cpus();
    if (!cpus.empty()) pin(cpus[0]);
    for (bool file : {false, true}) {
        for (const value_set& s : sets) {
            std::string path;
            int fd = open_sink(file, &path);
            dup2(fd, 1);
            rt_coninit();
            std::FILE* f = fdopen(dup(fd), "w");
            block_sink floor;
            floor.fd = fd;
            std::vector<contender> cs = {
                {"{fmt} format_to + fwrite",
                 [&](const double* v, int n) {
                     char buf[64];
                     for (int i = 0; i < n; ++i) {
                         char* end = fmt::format_to(buf, "{}\n", v[i]);
                         std::fwrite(buf, 1, static_cast<std::size_t>(end - buf), f);
                     }
                 }},
                {"vpr \"lf\\n\"",
                 [](const double* v, int n) {
                     for (int i = 0; i < n; ++i)
                         vpr("", &v[i], "lf\n");
                 }},
                {"vpr \"lg\\n\"",
                 [](const double* v, int n) {
                     for (int i = 0; i < n; ++i)
                         vpr("", &v[i], "lg\n");
                 }},
                {"floor: to_chars + 4 KiB block",
                 [&](const double* v, int n) {
                     char buf[64];
                     for (int i = 0; i < n; ++i) {
                         char* end = std::to_chars(buf, buf + sizeof buf - 1, v[i]).ptr;
                         *end++ = '\n';
                         floor.put(buf, static_cast<std::size_t>(end - buf));
                     }
                 }},
            };
            std::string title = std::string(s.name) + (file ? ", to a file" : ", to /dev/null");
            compare(title.c_str(), cs, s.v, rounds);
            rt_conflush();
            std::fflush(f);
            std::fclose(f);
            close(fd);
            if (file) unlink(path.c_str());
            if (!file) {
                volatile int sink = 0;
                std::vector<contender> nd = {
                    {"to_chars shortest",
                     [&](const double* v, int n) {
                         char buf[32];
                         for (int i = 0; i < n; ++i)
                             sink =
                                 sink + static_cast<int>(
                                            std::to_chars(buf, buf + sizeof buf, v[i]).ptr - buf);
                     }},
                    {"ndec \"lf\"",
                     [&](const double* v, int n) {
                         for (int i = 0; i < n; ++i)
                             sink = sink + ndec(&v[i], "lf");
                     }},
                };
                compare((std::string(s.name) + ": ndec").c_str(), nd, s.v, rounds);
            }
        }
    }
    threads(sets[0].v, std::max(3, rounds / 5), cpus);
    return 0;
}
