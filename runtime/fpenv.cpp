// Everything that knows about the x87 and SSE units and about SIGFPE.
#include "runtime/fpenv.h"

#include <fenv.h>
#include <signal.h>
#include <unistd.h>

#include <bit>
#include <cmath>

#include "runtime/chars.h"
#include "runtime/console.h"

namespace {

constexpr int FP_TRAPS = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
constexpr std::uint32_t MXCSR_MASKS = 0x1F80;  // all six SSE exceptions masked
constexpr std::uint32_t MXCSR_FLAGS = 0x003F;
constexpr std::uint16_t X87_MASKS = 0x003F;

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

// The stop of a trap, in the signal handler: only what is safe there. The report and
// the console's buffer go out with write(2) and unread input is given back with lseek;
// then the process ends with _exit, so neither exit handlers nor stdio's write-out run.
[[noreturn]] void trapstop(int kind) {
    report(kind);
    rt_conend();
    if (rt_fpstop_hook) rt_fpstop_hook(128 + kind);
    _exit(128 + kind);
}

// The kernel names the first of invalid, divide by zero and overflow that the
// faulting instruction raised, which is the order the report wants. A SIGFPE sent by a
// process (kill, sigqueue, tgkill: si_code SI_USER, SI_QUEUE, SI_TKILL, all <= 0) is no
// floating-point error: it gets the default action, as in any program. It is blocked
// while the handler runs, so the raised one arrives as the handler returns.
void on_fpe(int, siginfo_t* info, void*) {
    if (info->si_code <= 0) {
        struct sigaction dfl = {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(SIGFPE, &dfl, nullptr);
        raise(SIGFPE);
        return;
    }
    int kind = RT_FP_INVALID;
    switch (info->si_code) {
        case FPE_FLTDIV:
        case FPE_INTDIV:
            kind = RT_FP_ZERODIVIDE;
            break;
        case FPE_FLTOVF:
            kind = RT_FP_OVERFLOW;
            break;
        default:
            break;
    }
    trapstop(kind);
}

}  // namespace

void rt_fpinit() {
    struct sigaction sa = {};
    sa.sa_sigaction = on_fpe;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGFPE, &sa, nullptr);

    // x87 precision control to the 64-bit significand, rounding to nearest.
    unsigned short cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    cw = static_cast<unsigned short>((cw & ~0x0F00u) | 0x0300u);
    asm volatile("fldcw %0" : : "m"(cw));
    fesetround(FE_TONEAREST);
    // Sticky flags left set would trap at the next harmless x87 instruction.
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FP_TRAPS);
}

void rt_fpstop(int kind) {
    report(kind);
    if (rt_fpstop_hook) {
        rt_conend();
        rt_fpstop_hook(128 + kind);
    }
    rt_conexit(128 + kind);
}

// Both units' control words are saved and all exceptions masked; the resume clears the
// flags raised meanwhile before the old masks return, so none of them traps later.
// (feholdexcept and fesetenv do the same through the whole x87 environment, several
// times slower.)
void rt_fphold(rt_fpsave* save) {
    asm volatile("stmxcsr %0" : "=m"(save->mxcsr));
    asm volatile("fnstcw %0" : "=m"(save->x87_cw));
    std::uint32_t quiet = (save->mxcsr | MXCSR_MASKS) & ~MXCSR_FLAGS;
    std::uint16_t cw = save->x87_cw | X87_MASKS;
    asm volatile("ldmxcsr %0" : : "m"(quiet) : "memory");
    asm volatile("fldcw %0" : : "m"(cw) : "memory");
}

void rt_fpresume(const rt_fpsave* save) {
    std::uint32_t old = save->mxcsr & ~MXCSR_FLAGS;
    asm volatile("fnclex" : : : "memory");
    asm volatile("ldmxcsr %0" : : "m"(old) : "memory");
    asm volatile("fldcw %0" : : "m"(save->x87_cw) : "memory");
}

double rt_todouble(long double x) {
    // A pending x87 exception of the operation that made x arrives here, not at some
    // later x87 instruction.
    asm volatile("fwait" : : : "memory");
    // From here on a finite value rounds to infinity: the overflow of the store,
    // raised here rather than left to the conversion.
    if (std::isgreaterequal(fabsl(x), 0x1.fffffffffffff8p1023L) && !std::isinf(x))
        rt_fpstop(RT_FP_OVERFLOW);
    return static_cast<double>(x);
}

float rt_tofloat(double x) {
    if (rt_isnan(x)) {  // a quiet NaN of the same sign; a signalling one would trap
        std::uint32_t sign = static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(x) >> 63);
        return std::bit_cast<float>(0x7FC00000u | sign << 31);
    }
    if (rt_beyond_float(x)) rt_fpstop(RT_FP_OVERFLOW);
    return static_cast<float>(x);
}

std::int64_t rt_toint64(double x) {
    if (!(std::isgreaterequal(x, -0x1p63) && std::isless(x, 0x1p63))) rt_fpstop(RT_FP_INVALID);
    return static_cast<std::int64_t>(x);
}

bool rt_beyond_float(double x) {
    // From the largest float plus half its last place on, doubles round to infinity.
    return rt_isfinite(x) && std::isgreaterequal(std::fabs(x), 0x1.ffffffp127);
}

bool rt_isnan(double x) {
    return (std::bit_cast<std::uint64_t>(x) & ~(1ull << 63)) > 0x7FF0000000000000ull;
}

bool rt_isinf(double x) {
    return (std::bit_cast<std::uint64_t>(x) & ~(1ull << 63)) == 0x7FF0000000000000ull;
}

double rt_widen(float x) {
    std::uint32_t b = std::bit_cast<std::uint32_t>(x);
    if ((b & 0x7FFFFFFFu) > 0x7F800000u) b |= 0x00400000u;  // quiet a signalling NaN
    return static_cast<double>(std::bit_cast<float>(b));
}
