// The floating-point stop's system layer on POSIX systems: the traps arrive as SIGFPE;
// the processor's part of the environment is fpunit.cpp's.
#include <signal.h>
#include <ucontext.h>

#include "runtime/fp/fpenv.h"
#include "runtime/fp/fpunit.h"
#include "runtime/fp/sysfp.h"

namespace {

void (*fp_stop)(int kind);

#if defined(__x86_64__) && defined(__linux__)
// The kind is flagged and unmasked, in the state saved at the fault, in the unit that
// trapped (trap 16 the x87, 19 SSE): the exception stands in the unit, not only in the
// signal's code.
bool unit_says(int kind, const void* context) {
    const auto* uc = static_cast<const ucontext_t*>(context);
    const auto* fp = uc->uc_mcontext.fpregs;
    if (!fp) return false;
    // The flag's bit, the same in the x87 status word and in MXCSR.
    unsigned flag = kind == RT_FP_INVALID ? 0x01 : kind == RT_FP_ZERODIVIDE ? 0x04 : 0x08;
    switch (uc->uc_mcontext.gregs[REG_TRAPNO]) {
        case 16:
            return (fp->swd & ~fp->cwd & flag) != 0;
        case 19:
            return (fp->mxcsr & ~(fp->mxcsr >> 7) & flag) != 0;
        default:
            return false;
    }
}
#else
bool unit_says(int, const void*) {  // the signal's code alone
    return true;
}
#endif

// The kind of stop a SIGFPE stands for, 0 for none. The kernel names the first of
// invalid, divide by zero and overflow that the faulting instruction raised unmasked,
// which is the order the report wants. Everything else is no stop of the system's:
// an integer division by zero or overflow, a trap on underflow, inexact or a denormal
// operand that the host armed itself, a SIGFPE sent by a process (kill, sigqueue,
// tgkill: si_code SI_USER, SI_QUEUE, SI_TKILL, all <= 0).
int trapkind(const siginfo_t* info, const void* context) {
    int kind;
    switch (info->si_code) {
        case FPE_FLTINV:
            kind = RT_FP_INVALID;
            break;
        case FPE_FLTDIV:
            kind = RT_FP_ZERODIVIDE;
            break;
        case FPE_FLTOVF:
            kind = RT_FP_OVERFLOW;
            break;
        default:
            return 0;
    }
    return unit_says(kind, context) ? kind : 0;
}

// A SIGFPE that is no stop ends the process as it would without the handler, by the
// default action and with no report. A fault comes again as the handler returns and the
// instruction runs again; a signal sent by a process is sent again, and arrives as the
// handler returns (it is blocked meanwhile).
void on_fpe(int, siginfo_t* info, void* context) {
    int kind = trapkind(info, context);
    if (kind) fp_stop(kind);
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGFPE, &dfl, nullptr);
    if (info->si_code <= 0) raise(SIGFPE);
}

}  // namespace

void rt_sysfpinit(void (*stop)(int kind)) {
    fp_stop = stop;
    struct sigaction sa = {};
    sa.sa_sigaction = on_fpe;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGFPE, &sa, nullptr);
    rt_fpunitinit();
}
