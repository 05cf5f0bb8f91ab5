// Floating-point environment of the runtime, once rt_fpinit has set it: round to
// nearest, no flush to zero, no denormal operand taken as zero, invalid operation,
// division by zero and overflow trapped where the processor can trap them, underflow and
// inexact silent. A trapped exception ends the program with the floating-point stop.
#pragma once

#include <cstdint>

#include "runtime/fp/fpunit.h"

// Kinds of the floating-point stop; the exit status is 128 plus the kind.
enum : int {
    RT_FP_INVALID = 1,
    RT_FP_ZERODIVIDE = 3,
    RT_FP_OVERFLOW = 4,
};

// Sets every part of the environment above (on x86 both units, the x87 with the 64-bit
// significand; the sticky flags cleared) and installs the stop on SIGFPE (on Windows, on
// the floating-point exceptions, by a vectored exception handler). Nothing does this for
// the program: a program that wants this behaviour calls it first thing in main. Without
// it the host's environment is left as it is, and the library's own stops (the extended
// reals of xreal.h, the conversions of narrow.h) still happen, as they test the value rather
// than wait for a trap. Where the processor has no floating-point traps the same holds
// after rt_fpinit: only the host's own arithmetic goes on without a stop. Callable from C
// too.
#pragma GCC visibility push(default)  // an entry point of the shared library
extern "C" void rt_fpinit();
#pragma GCC visibility pop

// The floating-point stop of the runtime's own checks, in normal context: one report on
// standard error, then the end as at the normal end, exit(128 + kind): the host's exit
// handlers run, the console writes out its buffer and gives back unread input, stdio's
// buffers are written. Not for a signal handler.
//
// The stop of a trap, from the SIGFPE handler that rt_fpinit installs (the exception
// handler on Windows), does only what is safe in a signal handler: the report and the
// console's buffer written with the system's write, unread input given back, then
// _Exit(128 + kind). The host's exit handlers do not run there, and what it holds in
// stdio's buffers is lost.
[[noreturn]] void rt_fpstop(int kind);

// A program may define this to take over the end after the report and the console's
// write-out, in place of the exit (a fuzzing harness does, to go on with its next
// input). For a trap it is called in the signal handler. It must not return.
// Hidden: the shared library takes no hook from its host.
extern "C" void rt_fpstop_hook(int status) __attribute__((weak, visibility("hidden")));

// Saved environment of rt_fphold, restored by rt_fpresume. Between the two all
// traps are masked, and flags raised meanwhile are discarded by the resume: used
// around library calls that raise flags inside them on purpose.
struct rt_fpsave {
    std::uint64_t word[5];  // the processor's saved state, as fpunit.cpp lays it out
};
void rt_fphold(rt_fpsave* save);
void rt_fpresume(const rt_fpsave* save);

// The library's own modes for the length of one computation: rounding to nearest, no
// flush to zero, no denormal operand taken as zero, and no trap but those rt_fpinit arms
// (none on underflow, inexact or a denormal operand). Whatever computes in floating point
// holds `rt_fpcall fp;` for its length (the scans of vin, the dialogue, ndec's read-backs
// and its singles), so that its numbers are the same whatever modes the host runs in.
// The rest of the displays and of ndec computes in integers from the bits (fpbits.h),
// which no mode changes and which raise no flag, so it needs no guard at all: their
// entries hold an rt_fpentry.
//
// While the host's modes are these, with the three traps armed or not, the modes stay:
// rt_fpours is inline, a read of the control registers and a compare, and only the
// sticky flags are saved (rt_fpstatus) and, when the computation raised one the host did
// not have, put back (rt_fpsetstatus). Otherwise rt_fpenter saves the host's control and
// status registers and sets the library's modes with every trap masked, and rt_fpleave
// puts back exactly what it saved. Either way the host finds its control bits and its
// sticky flags exactly as before the call (the denormal-operand flag of x86 too): it sees
// neither the call's flags nor its modes. The library's stops do not wait for traps
// (they test the values), so they happen the same inside. Calls nest: an inner one finds
// the library's modes.
#if RT_FPU_X86
// The x87's precision and the three traps' masks may be anything: the library does no
// x87 arithmetic (on 32-bit x86 it moves integers and doubles through the x87, which
// the rounding and the inexact trap concern).
inline bool rt_fpours() {
    constexpr std::uint32_t MXCSR_MODES =
        ~(RT_MXCSR_FLAGS | RT_MXCSR_IM | RT_MXCSR_ZM | RT_MXCSR_OM) & 0xFFFF;
    constexpr std::uint32_t MXCSR_OURS = RT_MXCSR_DM | RT_MXCSR_UM | RT_MXCSR_PM;
    constexpr std::uint16_t X87_MODES = RT_X87_ROUND | RT_X87_DM | RT_X87_UM | RT_X87_PM;
    constexpr std::uint16_t X87_OURS = RT_X87_DM | RT_X87_UM | RT_X87_PM;
    return (rt_mxcsr() & MXCSR_MODES) == MXCSR_OURS && (rt_x87cw() & X87_MODES) == X87_OURS;
}
// MXCSR, and on 32-bit x86 the x87's flags above it: 64-bit code has no x87 instruction
// (tests/scripts/fparith.sh holds it to that), so its x87 flags never change.
inline std::uint64_t rt_fpstatus() {
#if defined(__i386__)
    std::uint16_t sw;
    asm volatile("fnstsw %0" : "=m"(sw));
    return rt_mxcsr() | std::uint64_t{static_cast<std::uint16_t>(sw & RT_X87_FLAGS)} << 32;
#else
    return rt_mxcsr();
#endif
}
#elif RT_FPU_ARM64
inline bool rt_fpours() {
    return (rt_fpcr() & ~(RT_FPCR_IOE | RT_FPCR_DZE | RT_FPCR_OFE)) == 0;
}
inline std::uint64_t rt_fpstatus() {  // FPSR, the flags alone
    return rt_fpsr();
}
#elif RT_FPU_S390X
inline bool rt_fpours() {
    return (rt_fpc() & (RT_FPC_UM | RT_FPC_XM | RT_FPC_QM | RT_FPC_ROUND)) == 0;
}
inline std::uint64_t rt_fpstatus() {  // the whole FPC, whose modes the call keeps
    return rt_fpc();
}
#elif RT_FPU_ARM32
inline bool rt_fpours() {
    return (rt_fpscr() & RT_FPSCR_MODES) == 0;
}
inline std::uint64_t rt_fpstatus() {  // the whole FPSCR, whose modes the call keeps
    return rt_fpscr();
}
#elif RT_FPU_PPC64
inline bool rt_fpours() {
    return (rt_ppcfpscr() & (RT_PPC_ROUND | RT_PPC_NI | RT_PPC_XE | RT_PPC_UE)) == 0;
}
inline std::uint64_t rt_fpstatus() {  // the whole FPSCR, whose modes the call keeps
    return rt_ppcfpscr();
}
#else
bool rt_fpours();             // through <fenv.h>: the rounding alone
std::uint64_t rt_fpstatus();  // the flags <fenv.h> names
#endif
// Puts back the status that rt_fpstatus gave, in the same modes.
#if RT_FPU_X86 && !defined(__i386__)
inline void rt_fpsetstatus(std::uint64_t status) {
    rt_setmxcsr(static_cast<std::uint32_t>(status));
}
#else
void rt_fpsetstatus(std::uint64_t status);
#endif
void rt_fpenter(rt_fpsave* host);
void rt_fpleave(const rt_fpsave* host);
struct rt_fpcall {
    bool foreign = !rt_fpours();
    rt_fpsave host;
    rt_fpcall() {
        if (foreign)
            rt_fpenter(&host);
        else
            host.word[0] = rt_fpstatus();
    }
    rt_fpcall(const rt_fpcall&) = delete;
    rt_fpcall& operator=(const rt_fpcall&) = delete;
    ~rt_fpcall() {
        if (foreign)
            rt_fpleave(&host);
        else if (rt_fpstatus() != host.word[0])
            rt_fpsetstatus(host.word[0]);
    }
};

// Makes *x final at this point: a value computed under an rt_fpcall is then made in the
// library's modes, before the guard ends, though a compiler may otherwise move the
// arithmetic behind the guard's end (nothing tells it that the modes change there). A
// comparison that follows is better made on the bits, as one of floating point sets
// status bits of its own on some processors (the condition codes of 32-bit arm and POWER).
inline void rt_fpsettle(double* x) {
    asm volatile("" : "+m"(*x));
}

// The guard of an entry whose own path computes in integers: nothing, but on 32-bit x86.
// There the calling convention hands doubles over in x87 registers, and a denormal loaded
// or stored there raises the exceptions a host may have unmasked: the whole rt_fpcall.
#if defined(__i386__)
using rt_fpentry = rt_fpcall;
#else
struct rt_fpentry {
    rt_fpentry() {}  // user-provided: a declared guard is not an unused variable
};
#endif
