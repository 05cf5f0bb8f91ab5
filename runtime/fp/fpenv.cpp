// The floating-point stop. How a trap arrives is the system's (sysfp.h); the environment
// rt_fpinit sets, the processor's (fpunit.cpp).
#include "runtime/fp/fpenv.h"

#include <stdlib.h>

#include "runtime/fp/sysfp.h"
#include "runtime/io/chars.h"
#include "runtime/io/console.h"

namespace {

// The report of the stop on standard error, in one write. Safe in a signal handler.
void report(int kind) {
    const char* what = kind == RT_FP_ZERODIVIDE ? "divide by 0"
                       : kind == RT_FP_OVERFLOW ? "overflow"
                                                : "invalid";
    char msg[96];
    std::size_t n = rt_copytext(msg, sizeof msg, 0, RT_CRLF);
    n = rt_copytext(msg, sizeof msg, n, "run-time error M610");
    const char number[] = {static_cast<char>('0' + kind), 0};
    n = rt_copytext(msg, sizeof msg, n, number);
    n = rt_copytext(msg, sizeof msg, n, ": MATH");
    n = rt_copytext(msg, sizeof msg, n, RT_CRLF);
    n = rt_copytext(msg, sizeof msg, n, "- floating-point error: ");
    n = rt_copytext(msg, sizeof msg, n, what);
    n = rt_copytext(msg, sizeof msg, n, RT_CRLF);
    rt_err(msg, n);
}

// The stop of a trap, in the signal handler (or the exception handler): only what is
// safe there. The report and the console's buffer go out with the system's write and
// unread input is given back; then the process ends with _exit, so neither exit
// handlers nor stdio's write-out run.
[[noreturn]] void trapstop(int kind) {
    report(kind);
    rt_conend();
    if (rt_fpstop_hook) rt_fpstop_hook(128 + kind);
    _Exit(128 + kind);
}

}  // namespace

void rt_fpinit() {
    rt_sysfpinit(trapstop);
}

void rt_fpstop(int kind) {
    report(kind);
    if (rt_fpstop_hook) {
        rt_conend();
        rt_fpstop_hook(128 + kind);
    }
    rt_conexit(128 + kind);
}
