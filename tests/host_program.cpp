// A program that links the prompting library and never calls rt_fpinit: its arithmetic,
// its signals and its exit status stay its own. With an argument it asks for a value
// that the library itself refuses, which ends with the floating-point stop all the same.
#include <fenv.h>
#include <signal.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "prompt/prompt.h"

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
    bool same = std::isinf(inf) && std::isinf(over) && !(nan == nan) && !(nan < 1.0) &&
                static_cast<long long>(ten) == 10000000000LL && fegetexcept() == 0 &&
                fpe.sa_handler == SIG_DFL;
    std::printf("%s\n", same ? "unchanged" : "changed");
    std::fflush(stdout);  // before the library writes
    vpr("inf", &inf, "lf\n");
    return 0;
}
