// A program that links the prompting library and never calls rt_fpinit: its arithmetic,
// its signals and its exit status stay its own. With an argument it asks for a value
// that the library itself refuses, which ends with the floating-point stop all the same.
#include <fenv.h>
#include <signal.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "prompt/prompt.h"

#if defined(__SANITIZE_ADDRESS__)
#define SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SANITIZED 1
#endif
#endif
#ifndef SANITIZED
#define SANITIZED 0
#endif

// Whether any floating-point exception traps: on Windows, from the x87 and SSE masks.
bool any_trap() {
#if defined(_WIN32)
    unsigned mxcsr;
    unsigned short cw;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    asm volatile("fnstcw %0" : "=m"(cw));
    return (mxcsr & 0x1F80) != 0x1F80 || (cw & 0x3F) != 0x3F;
#else
    return fegetexcept() != 0;
#endif
}

// Whether SIGFPE has its default action.
bool sigfpe_default() {
#if defined(_WIN32)
    void (*was)(int) = std::signal(SIGFPE, SIG_DFL);
    std::signal(SIGFPE, was);
    return was == SIG_DFL;
#else
    struct sigaction fpe;
    sigaction(SIGFPE, nullptr, &fpe);
    return SANITIZED || fpe.sa_handler == SIG_DFL;  // the sanitizer's own handler stands there
#endif
}

int main(int argc, char** argv) {
    const char* ask = argc > 1 ? argv[1] : "";
    if (std::strcmp(ask, "float_default") == 0) {
        float f;
        vin("F", &f, "f", 1e39, "");
    } else if (std::strcmp(ask, "float_answer") == 0) {
        float f;
        vin("F", &f, "f", 1.0, "");
    } else if (std::strcmp(ask, "int_default") == 0) {
        std::int16_t i;
        vin("I", &i, "d", 1e19, "");
    }
    if (*ask) return 0;

    volatile double zero = 0.0;
    volatile double ten = 1e10;
    volatile double big = 1e308;
    double inf = 1.0 / zero;
    double nan = zero / zero;
    double over = big * 10;
    const struct {
        const char* name;
        bool held;
    } checks[] = {
        {"1/0", std::isinf(inf)},
        {"overflow", std::isinf(over)},
        {"nan==", !(nan == nan)},
        {"nan<", !(nan < 1.0)},
        {"1e10", static_cast<long long>(ten) == 10000000000LL},
        {"traps", !any_trap()},
        {"sigfpe", sigfpe_default()},
    };
    std::string changed;
    for (const auto& c : checks)
        if (!c.held) changed += std::string(" ") + c.name;
    std::printf("%s\n", changed.empty() ? "unchanged" : ("changed:" + changed).c_str());
    std::fflush(stdout);  // before the library writes
    vpr("inf", &inf, "lf\n");
    return 0;
}
