// A program that links the prompting library and never calls rt_fpinit: its arithmetic,
// its signals and its exit status stay its own. With an argument it asks for a value
// that the library itself refuses, which ends with the floating-point stop all the same.
#include <fenv.h>
#include <signal.h>

#include <cmath>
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
    struct sigaction fpe;
    sigaction(SIGFPE, nullptr, &fpe);
    if (SANITIZED) fpe.sa_handler = SIG_DFL;  // the sanitizer's own handler stands there
    const struct {
        const char* name;
        bool held;
    } checks[] = {
        {"1/0", std::isinf(inf)},
        {"overflow", std::isinf(over)},
        {"nan==", !(nan == nan)},
        {"nan<", !(nan < 1.0)},
        {"1e10", static_cast<long long>(ten) == 10000000000LL},
        {"traps", fegetexcept() == 0},
        {"sigfpe", fpe.sa_handler == SIG_DFL},
    };
    std::string changed;
    for (const auto& c : checks)
        if (!c.held) changed += std::string(" ") + c.name;
    std::printf("%s\n", changed.empty() ? "unchanged" : ("changed:" + changed).c_str());
    std::fflush(stdout);  // before the library writes
    vpr("inf", &inf, "lf\n");
    return 0;
}
