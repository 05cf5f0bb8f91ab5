#include "runtime/fp/fpenv.h"

#include <fenv.h>
#include <gtest/gtest.h>
#include <signal.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "runtime/fmt/format.h"
#include "runtime/num/narrow.h"
#include "runtime/num/xreal.h"
#include "tests/support/child.h"
#include "tests/support/support.h"

namespace {

#if defined(__x86_64__) || defined(__i386__)
volatile long double ext_zero = 0.0L;
constexpr bool X86 = true;
#else
constexpr bool X86 = false;
#endif
constexpr rt_xreal EXT_ZERO = {0, 0};
constexpr rt_xreal EXT_ONE = {1ull << 63, 0x3FFF};
constexpr rt_xreal EXT_HUGE = {~0ull, 0x7FFE};  // the largest extended value
volatile double dbl_zero = 0.0;
volatile double dbl_one = 1.0;
volatile double dbl_big = 1e39;
volatile double dbl_inf = HUGE_VAL;

#if defined(__x86_64__) || defined(__i386__)
// Leaves the given x87 exception flags pending, unmasked, and lets the next waiting
// instruction deliver them together: the report must name the first of them.
void pending(unsigned short flags) {
    struct {
        unsigned short cw, pad0, sw, pad1;
        unsigned rest[5];
    } env;
    asm volatile("fnstenv %0" : "=m"(env));
    env.sw = static_cast<unsigned short>(env.sw | flags | 0x80);  // and the summary bit
    asm volatile("fldenv %0" : : "m"(env));
    asm volatile("fwait");
}
#endif

// rt_fpinit armed the traps: the processor and the C library have them (on Windows, the
// SSE control word's mask of division by zero is clear).
bool traps_armed() {
#if defined(_WIN32)
    unsigned mxcsr;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    return (mxcsr & 0x0200) == 0;
#else
    return (fegetexcept() & FE_DIVBYZERO) != 0;
#endif
}

#ifdef SINEBAR_EMULATED
// The si_code with which the host's own invalid operation op reaches a SIGFPE handler:
// FPE_FLTINV, as a processor reports it. Under an emulator the report is the
// emulator's, and qemu-ppc64le gives FPE_FLTDIV for 0 / 0 and FPE_FLTSUB for an
// infinity less an infinity. A child with a handler of its own finds out.
int emulated_invalid_code(void (*op)()) {
    static void (*probe)();
    probe = op;
    child_result r = run_child([] {
        struct sigaction sa = {};
        sa.sa_sigaction = [](int, siginfo_t* info, void*) { _exit(info->si_code & 0x7F); };
        sa.sa_flags = SA_SIGINFO;
        sigaction(SIGFPE, &sa, nullptr);
        probe();
        _exit(0);
    });
    return r.status;
}
#endif

struct stop_case {
    const char* name;
    void (*op)();
    int status;
    bool host = false;     // the host's own arithmetic, which stops only by a trap
    bool invalid = false;  // the host's own invalid operation
};

void PrintTo(const stop_case& c, std::ostream* os) {
    *os << c.name;
}

const stop_case STOP_CASES[] = {
    {"extended_zero_by_zero", [] { rt_xtodouble(rt_xdiv(EXT_ZERO, EXT_ZERO)); }, 129},
    {"extended_divide", [] { rt_xtodouble(rt_xdiv(EXT_ONE, EXT_ZERO)); }, 131},
    {"extended_store_overflow", [] { rt_xtodouble(EXT_HUGE); }, 132},
#if defined(__x86_64__) || defined(__i386__)
    {"x87_zero_by_zero", [] { dbl_one = static_cast<double>(ext_zero / ext_zero); }, 129, true,
     true},
    {"x87_divide", [] { dbl_one = static_cast<double>(1.0L / ext_zero); }, 131, true},
#endif
    {"sse_zero_by_zero", [] { dbl_one = dbl_zero / dbl_zero; }, 129, true, true},
    {"sse_divide", [] { dbl_one = dbl_one / dbl_zero; }, 131, true},
    {"sse_overflow", [] { dbl_one = dbl_big * 1e300 * 1e300; }, 132, true},
    {"float_store_overflow", [] { rt_tofloat(dbl_big); }, 132},
    {"sse_inf_minus_inf", [] { dbl_one = dbl_inf - dbl_inf; }, 129, true, true},
#if defined(__x86_64__) || defined(__i386__)
    {"invalid_before_divide_before_overflow", [] { pending(0x01 | 0x04 | 0x08); }, 129},
    {"divide_before_overflow", [] { pending(0x04 | 0x08); }, 131},
#endif
    {"int_of_infinity", [] { rt_toint64(HUGE_VAL); }, 129},
    {"int_of_2_to_63", [] { rt_toint64(0x1p63); }, 129},
    {"int_of_nan", [] { rt_toint64(std::nan("")); }, 129},
};

class fp_stop : public testing::TestWithParam<stop_case> {};

TEST_P(fp_stop, reports_writes_out_and_exits) {
    const stop_case& c = GetParam();
    if (c.host && !traps_armed())
        GTEST_SKIP() << "no floating-point traps on this processor: the host's own arithmetic "
                        "runs masked";
#ifdef SINEBAR_EMULATED
    if (c.invalid) {
        int code = emulated_invalid_code(c.op);
        if (code != FPE_FLTINV)
            GTEST_SKIP() << "the emulator reports this trapped invalid operation with si_code "
                         << code << ", not FPE_FLTINV (" << FPE_FLTINV
                         << "): its fault, not the program's";
    }
#endif
    child_result r = run_child([&c] {
        rt_printf("before\n");
        c.op();
        rt_printf("after\n");
    });
    EXPECT_EQ(stop_report(c.status), r.err);
    EXPECT_EQ("before\r\n", r.out);
    EXPECT_EQ(c.status, r.status);
}

INSTANTIATE_TEST_SUITE_P(kinds, fp_stop, testing::ValuesIn(STOP_CASES), CASE_NAME);

#if !defined(__x86_64__) && !defined(__i386__)
TEST(fp_stop, pending_x87_flags) {
    GTEST_SKIP() << "no x87 here: the order of several pending x87 exceptions does not apply";
}
#endif

TEST(fp_environment, quiet_results_pass) {
    child_result r = run_child([] {
        volatile double tiny = 1e-300;
        volatile double u = tiny * tiny;  // underflow passes
        volatile double i = dbl_one / 3;  // inexact passes
        volatile double inf = HUGE_VAL;
        volatile double q = inf / dbl_zero;  // infinity by zero is an infinity
        rt_printf("%g", rt_real(u + i + q));
        rt_printf(" %.0f", rt_real(rt_toint64(-0x1p63) + 0.0));
    });
    EXPECT_EQ("1.#INF -9223372036854776000", r.out);
    EXPECT_EQ("", r.err);
    EXPECT_EQ(0, r.status);
}

TEST(fp_environment, hold_masks_and_resume_discards_flags) {
    bool traps = traps_armed();
    child_result r = run_child([] {
        rt_fpsave save;
        rt_fphold(&save);
        volatile double z = dbl_zero / dbl_zero;  // masked: a NaN, no stop
        rt_fpresume(&save);
        volatile double after = dbl_one + 1;  // no stale flag traps here
        rt_printf("%g %g", rt_real(z));
        (void)after;
        rt_printf(" %d", rt_int(fetestexcept(FE_INVALID) != 0));  // the held flag is gone
        rt_printf(" %g", rt_real(dbl_one / dbl_zero));            // trapped again, where it can be
    });
    // The default NaN has its sign bit set on x86, not on the others.
    std::string out = std::string(X86 ? "-" : "") + "1.#QNAN %g 0";
    EXPECT_EQ(traps ? out : out + " 1.#INF", r.out);
    EXPECT_EQ(traps ? 131 : 0, r.status);
}

// A SIGFPE sent by a process is no floating-point error: the default action, a death by
// the signal, with no report and nothing written out.
#if defined(_WIN32)
TEST(fp_environment, sigfpe_sent_from_outside_kills) {
    GTEST_SKIP() << "Windows has no signals sent between processes: a trap is an exception there";
}
#else
TEST(fp_environment, sigfpe_sent_from_outside_kills) {
    void (*const sends[])() = {
        [] { kill(getpid(), SIGFPE); },
        [] { sigqueue(getpid(), SIGFPE, sigval{}); },
        [] { raise(SIGFPE); },
    };
    for (auto send : sends) {
        child_result r = run_child([send] {
            rt_printf("before\n");
            send();
            rt_printf("after\n");
        });
        EXPECT_EQ("", r.out);
        EXPECT_EQ("", own_err(r.err));
        EXPECT_EQ(128 + SIGFPE, r.status);
    }
}
#endif

struct host_case {
    const char* name;
    const char* arg;
    std::string input;
    std::string out;
    std::string err;
    int status;
};

void PrintTo(const host_case& c, std::ostream* os) {
    *os << c.name;
}

// The host's own stdio line end: its descriptors keep their modes, on Windows the C
// library's text mode.
#if defined(_WIN32)
#define HOST_LINE_END "\r\n"
#else
#define HOST_LINE_END "\n"
#endif

// The library's own stops test the value, so they happen without the traps.
const host_case HOST_CASES[] = {
    {"arithmetic_signals_and_status_untouched", nullptr, "",
     "unchanged" HOST_LINE_END "inf = 1.#INF\r\n", "", 0},
    {"float_default_beyond_range", "float_default", "", "F [", stop_report(132), 132},
    {"float_answer_beyond_range", "float_answer", "1e39\n", "F [1] ? ", stop_report(132), 132},
    {"int_default_beyond_int64", "int_default", "", "I [", stop_report(129), 129},
};

class host_program : public testing::TestWithParam<host_case> {};

TEST_P(host_program, without_rt_fpinit) {
    const host_case& c = GetParam();
    child_result r = run_program(HOST_PATH, c.input, c.arg);
    EXPECT_EQ(c.out, r.out);
    EXPECT_EQ(c.err, r.err);
    EXPECT_EQ(c.status, r.status);
}

INSTANTIATE_TEST_SUITE_P(cases, host_program, testing::ValuesIn(HOST_CASES), CASE_NAME);

#if defined(_WIN32)
TEST(other_fpe, ends_by_the_default_action) {
    GTEST_SKIP() << "on Windows such an exception goes on to the handlers after the runtime's "
                    "(sysfp_windows.cpp); this test raises it by POSIX means";
}
#else
// A SIGFPE of the host's own that is not one of the three trapped kinds ends the process
// by the default action, as without rt_fpinit: a death by the signal, with no report and
// nothing written out.
struct other_trap {
    const char* name;
    void (*op)();
    bool float_trap;  // armed by the host: needs a processor with floating-point traps
};

void PrintTo(const other_trap& c, std::ostream* os) {
    *os << c.name;
}

#if defined(__x86_64__) || defined(__i386__)
volatile int int_zero = 0;
volatile int int_min = INT32_MIN;
volatile int int_minus_one = -1;

// idiv itself: a division written in C would be the sanitizer's before it is the
// processor's.
void int_divide(int a, int b) {
    int rest;
    asm volatile("cltd\n\tidivl %[b]" : "+a"(a), "=&d"(rest) : [b] "r"(b));
}
#endif

const other_trap OTHER_TRAPS[] = {
#if defined(__x86_64__) || defined(__i386__)
    {"integer_division_by_zero", [] { int_divide(1, int_zero); }, false},
    {"integer_division_overflow", [] { int_divide(int_min, int_minus_one); }, false},
#endif
    {"inexact_trapped_by_the_host",
     [] {
         feenableexcept(FE_INEXACT);
         dbl_one = dbl_one / 3;
     },
     true},
    {"underflow_trapped_by_the_host",
     [] {
         feenableexcept(FE_UNDERFLOW);
         volatile double tiny = 1e-300;
         dbl_one = tiny * tiny;
     },
     true},
};

class other_fpe : public testing::TestWithParam<other_trap> {};

TEST_P(other_fpe, ends_by_the_default_action) {
    const other_trap& c = GetParam();
    if (c.float_trap && !traps_armed()) GTEST_SKIP() << "no floating-point traps on this processor";
    child_result r = run_child([&c] {
        rlimit no_core = {0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        rt_printf("before\n");
        c.op();
        rt_printf("after\n");
    });
#ifdef SINEBAR_EMULATED
    if (r.status == 0 && c.float_trap)
        GTEST_SKIP() << "the emulator does not raise this trap (qemu-user's s390x)";
#endif
    EXPECT_EQ("", r.out);
    EXPECT_EQ("", own_err(r.err));
    EXPECT_EQ(128 + SIGFPE, r.status);
}

INSTANTIATE_TEST_SUITE_P(kinds, other_fpe, testing::ValuesIn(OTHER_TRAPS), CASE_NAME);

#if !defined(__x86_64__) && !defined(__i386__)
TEST(other_fpe, integer_division) {
    GTEST_SKIP() << "the integer division's trap is raised here by x86 instructions; arm64, "
                    "riscv64 and ppc64 divisions by zero do not trap at all";
}
#endif
#endif

}  // namespace
