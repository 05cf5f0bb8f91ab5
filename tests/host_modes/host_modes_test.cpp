// The library's numbers and the dialogue's under the host's floating-point modes: the
// same displays, scans and dialogues in a child under each mode, against the bytes they
// give in the program's own modes; and after every call the host's control registers
// and sticky flags exactly as they were before it.
#include <fenv.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogue.h"
#include "prompt/prompt.h"
#include "runtime/fmt/format.h"
#include "runtime/fp/fpunit.h"
#include "runtime/io/console.h"
#include "tests/support/child.h"
#include "tests/support/support.h"

namespace {

template <typename T>
std::string hex(T v) {
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint64_t>(v), 16).ptr;
    return std::string(buf, end);
}

// The host's registers as a host sees them: the control bits and the sticky flags.
std::string registers() {
#if RT_FPU_X86
    std::uint16_t sw;
    asm volatile("fnstsw %0" : "=m"(sw));
    return hex(rt_mxcsr()) + " " + hex(rt_x87cw()) + " " + hex(sw & RT_X87_FLAGS);
#elif RT_FPU_ARM64
    return hex(rt_fpcr()) + " " + hex(rt_fpsr());
#elif RT_FPU_ARM32
    return hex(rt_fpscr());
#elif RT_FPU_PPC64
    return hex(rt_ppcfpscr());
#else
    return hex(fegetround()) + " " + hex(fetestexcept(FE_ALL_EXCEPT));
#endif
}

// Sets flush to zero and denormal operands as zero; false where this processor has no
// such mode (or this test does not know how to set it).
bool set_flush() {
#if RT_FPU_X86
    // DAZ is missing on the first SSE2 processors: the mask fxsave stores says.
    alignas(16) unsigned char area[512] = {};
    asm volatile("fxsave %0" : "=m"(area));
    std::uint32_t mask;
    std::memcpy(&mask, area + 28, sizeof mask);
    if (mask == 0) mask = 0xFFBF;
    if (!(mask & RT_MXCSR_DAZ)) return false;
    rt_setmxcsr(rt_mxcsr() | RT_MXCSR_FTZ | RT_MXCSR_DAZ);
    return true;
#elif RT_FPU_ARM64
    rt_setfpcr(rt_fpcr() | RT_FPCR_FZ);
    return true;
#elif RT_FPU_ARM32
    rt_setfpscr(rt_fpscr() | RT_FPSCR_FZ);
    return true;
#elif RT_FPU_PPC64
    rt_setppcfpscr(rt_ppcfpscr() | RT_PPC_NI);
    return true;
#else
    return false;
#endif
}

// Arms the traps on underflow and inexact besides rt_fpinit's three, as a host may; false
// where this processor has none (or this test does not know how to arm them).
bool arm_traps() {
#if RT_FPU_X86
    rt_x87clear();  // a flag left set would trap at once
    rt_setx87cw(rt_x87cw() & ~(RT_X87_UM | RT_X87_PM));
    rt_setmxcsr(rt_mxcsr() & ~(RT_MXCSR_UM | RT_MXCSR_PM));
    return true;
#elif RT_FPU_ARM64
    rt_setfpcr(rt_fpcr() | RT_FPCR_UFE | RT_FPCR_IXE);
    return (rt_fpcr() & (RT_FPCR_UFE | RT_FPCR_IXE)) == (RT_FPCR_UFE | RT_FPCR_IXE);
#elif RT_FPU_S390X
    rt_setfpc(rt_fpc() | RT_FPC_UM | RT_FPC_XM);
    return true;
#elif RT_FPU_ARM32
    rt_setfpscr(rt_fpscr() | RT_FPSCR_UFE | RT_FPSCR_IXE);
    return (rt_fpscr() & (RT_FPSCR_UFE | RT_FPSCR_IXE)) == (RT_FPSCR_UFE | RT_FPSCR_IXE);
#elif RT_FPU_PPC64
    feenableexcept(FE_UNDERFLOW | FE_INEXACT);  // the enables, and the process told to trap
    return (rt_ppcfpscr() & (RT_PPC_UE | RT_PPC_XE)) == (RT_PPC_UE | RT_PPC_XE);
#else
    return false;
#endif
}

// Clears every sticky flag, x86's denormal-operand flag too (which <fenv.h> does not
// name).
void clear_flags() {
    feclearexcept(FE_ALL_EXCEPT);
#if RT_FPU_X86
    rt_setmxcsr(rt_mxcsr() & ~RT_MXCSR_FLAGS);
    rt_x87clear();
#endif
}

struct host_mode {
    const char* name;
    int round;           // as fesetround takes it
    bool flush;          // flush to zero and denormals as zero
    bool traps = false;  // traps on underflow and inexact besides rt_fpinit's three
    // On x86, MXCSR bits set in SSE alone (as _mm_setcsr does), the x87 left as it is.
    std::uint32_t sse_alone = 0;
    bool clear = false;   // every sticky flag clear, rather than the host's underflow set
    bool fpinit = false;  // the program's own modes as rt_fpinit sets them, traps armed
};

void PrintTo(const host_mode& m, std::ostream* os) {
    *os << m.name;
}

const host_mode MODES[] = {
    // The library's own modes, where nothing is changed: the flags alone are put back.
    {"nearest", FE_TONEAREST, false},
    {.name = "nearest_flags_clear", .round = FE_TONEAREST, .flush = false, .clear = true},
    {.name = "rt_fpinit", .round = FE_TONEAREST, .flush = false, .fpinit = true},
    {.name = "rt_fpinit_flags_clear",
     .round = FE_TONEAREST,
     .flush = false,
     .clear = true,
     .fpinit = true},
    {"upward", FE_UPWARD, false},
    {"downward", FE_DOWNWARD, false},
    {"toward_zero", FE_TOWARDZERO, false},
    {"flush_to_zero", FE_TONEAREST, true},  // in SSE alone on x86, as -ffast-math sets it
    {"downward_flush_to_zero", FE_DOWNWARD, true},
    {"underflow_and_inexact_trapped", FE_TONEAREST, false, true},
    {"sse_alone_upward", FE_TONEAREST, false, false, 0x4000},
    {"sse_alone_toward_zero", FE_TONEAREST, false, false, 0x6000},
    {"sse_alone_flush_to_zero", FE_TONEAREST, false, false, 0x8000},
};

// Integers of every width and sign, and their codes: each kind, with and without a '%'.
const std::int64_t INTEGERS[] = {0,          1,         -1,    7,          999,
                                 1000,       -1000,     32767, -32768,     65535,
                                 123456,     -123456,   65,    2147483647, -2147483647 - 1,
                                 4294967295, 1234567890};
struct int_code {
    const char* fmt;
    std::int8_t kind;
};
const int_code INT_CODES[] = {
    {"c\n", CF_CHAR},     {"hd\n", CF_SHORT},  {"hu\n", CF_USHORT},    {"d\n", CF_INT},
    {"u\n", CF_UINT},     {"ld\n", CF_LONG},   {"lu\n", CF_ULONG},     {"%6d\n", CF_INT},
    {"%-8u|\n", CF_UINT}, {"%+ld\n", CF_LONG}, {"%012lu\n", CF_ULONG}, {"%5hd\n", CF_SHORT},
};
// Real codes with a '%', whose fixed decimals take the formatter's path.
const char* const PCT_DOUBLE_CODES[] = {"%.3lf\n", "%12.5le\n", "%lg\n", "%+.0lf\n"};
const char* const PCT_FLOAT_CODES[] = {"%.2f\n", "%e\n", "%10.4g\n"};

// vin of every kind, each answered and then left empty (the default).
struct vin_case {
    const char* fmt;
    const char* answer;
    double def;
};
const vin_case VIN_KINDS[] = {
    {"c", "x", 65},
    {"s", "some text", 0},
    {"hd", "-1234", -7.9},
    {"hu", "65535", 12.5},
    {"d", "32767", -32768.5},
    {"u", "40000", 1e3 / 3},
    {"ld", "-2147483648", 2.5e9},
    {"lu", "4294967295", -1.5},
    {"f", "1e-40", 1e-40},
    {"lf", "1e-310", 1e-310},
    {"%lf", "2.5", 0.3},
    {"%5.2f", "0.125", 1.25},
};

// vinr of every kind: answers refused (no value, beyond the kind or the limits, text
// behind the number) before the one taken, the display's forms and the shop's fractions.
struct vinr_case {
    const char* fmt;
    const char* answers;  // lines, the last one taken
    double def, lo, hi;
};
const vinr_case VINR_KINDS[] = {
    {"c", "y\n", 65, 0, -1},
    {"s", "some text\n", 0, 0, -1},
    {"hd", "abc\n-40000\n-1,234\n", -7.9, -2000, 2000},
    {"hu", "70000\n65,535\n", 12.5, 0, -1},
    {"d", "5 x\n5 u\n", 3, 0, 100},
    {"u", "1e3\n", 1e3 / 3, 0, -1},
    {"ld", "12.5 E3\n", 2.5e9, -1e9, 1e9},
    {"lu", "-1\n4294967295\n", -1.5, 0, -1},
    {"ld", "\n", 7.5, 0, 5},
    {"f", "1e39\n3/8\n", 0.1, 0, -1},
    {"f", "1.5e-45\n", 1e-40, 0, 1},
    {"lf", "1-1/2\n", 0.75, 0, 10},
    {"lf", "2 1/2 u\n0.3\n", 1e-310, 0, 1},
    {"%lf", "12.5 E-3\n", 0.3, 0, -1},
    {"lf", "1e-320\n", 0.1, -1, 1},
};

// The calls' values and answers, made in the parent in the program's own modes.
struct workload {
    std::vector<double> doubles;
    std::vector<float> floats;
    std::vector<std::string> double_texts, float_texts;
    std::vector<std::string> dialogues;  // two answer lines each
    std::string input;
};

workload make_workload() {
    workload w;
    w.doubles = {0.3,
                 0.1,
                 1.0 / 3,
                 2.0 / 3,
                 123456.789,
                 1e-5,
                 9.999999999e-10,
                 4.94e-324,
                 0x1.ffffffffffffep-1023,
                 0x1p-1022,
                 1.7976931348623157e308,
                 1e300,
                 -0.0,
                 1e15 + 0.3,
                 999999.99999,
                 -2.5e-7};
    w.floats = {std::bit_cast<float>(0x70ec520du),
                1e-40f,
                0x1p-149f,
                3.4028235e38f,
                0.1f,
                1.5e-39f,
                16777215.0f};
    w.double_texts = {"0.3",
                      "4.94e-324",
                      "2.4703282292062328e-324",
                      "1e-320",
                      "0.1",
                      "1.7976931348623158e308",
                      "2.2250738585072011e-308",
                      "123456.789"};
    w.float_texts = {"1e-40", "0.3", "1.4e-45", "7.0e-46", "3.4028235e38", "1.17549421e-38"};
    std::uint64_t x = 0x9E3779B97F4A7C15u;
    char buf[48];
    for (int i = 0; i < 1000; ++i) {
        // Not-a-number shows the same whatever the modes (and compared, a signalling one
        // would trap here): none among them.
        std::uint64_t b = next(&x);
        if ((b & ~(1ull << 63)) > 0x7FF0000000000000u) b >>= 2;
        double d = std::bit_cast<double>(b);
        w.doubles.push_back(d);
        auto c = static_cast<std::uint32_t>(next(&x));
        if ((c & ~(1u << 31)) > 0x7F800000u) c >>= 2;
        float f = std::bit_cast<float>(c);
        w.floats.push_back(f);
        // A number of a few digits, where the decimals found are few.
        double short_one = static_cast<double>(next(&x) % 1000000) * 1e-3;
        w.doubles.push_back(short_one);
        std::snprintf(buf, sizeof buf, i % 2 ? "%.17g" : "%.16g", d);
        w.double_texts.push_back(buf);
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
        w.float_texts.push_back(buf);
    }
    w.dialogues = {"2\n60\n",           "\n\n",       "1e15\n-338.76\n",
                   "1e15\n-339.6528\n", "0.3\n0.1\n", "12345.678\n179.99\n"};
    for (int i = 0; i < 40; ++i) {
        std::snprintf(buf, sizeof buf, "%.6g\n%.6g\n",
                      static_cast<double>(next(&x) % 100000) * 1e-3,
                      static_cast<double>(next(&x) % 720000) * 1e-3 - 360);
        w.dialogues.push_back(buf);
    }
    for (const auto& t : w.double_texts)
        w.input += t + "\n";
    for (const auto& t : w.float_texts)
        w.input += t + "\n";
    for (const auto& t : w.dialogues)
        w.input += t;
    for (const vin_case& c : VIN_KINDS)
        w.input += std::string(c.answer) + "\n\n";
    for (const vinr_case& c : VINR_KINDS)
        w.input += c.answers;
    return w;
}

const workload& load() {
    static const workload w = make_workload();
    return w;
}

void put(const std::string& s) {
    rt_out(s.data(), s.size());
}

// Runs one call; with check set, a line on standard error when the host's registers are
// not what they were before it.
template <typename F>
void call(bool check, const char* what, std::size_t i, F f) {
    std::string before = registers();
    f();
    std::string after = registers();
    if (check && after != before) {
        std::string line =
            std::string(what) + " " + std::to_string(i) + ": " + before + " -> " + after + "\n";
        (void)!write(2, line.data(), line.size());
    }
}

// Shows v as a variable of the kind, through vpr or, with a unit, vpru.
void show_int(std::int64_t v, const int_code& c, const char* unit) {
    char ch = static_cast<char>(v);
    auto i16 = static_cast<std::int16_t>(v);
    auto u16 = static_cast<std::uint16_t>(v);
    auto i32 = static_cast<std::int32_t>(v);
    auto u32 = static_cast<std::uint32_t>(v);
    const void* p = c.kind == CF_CHAR                          ? static_cast<const void*>(&ch)
                    : c.kind == CF_SHORT || c.kind == CF_INT   ? static_cast<const void*>(&i16)
                    : c.kind == CF_USHORT || c.kind == CF_UINT ? static_cast<const void*>(&u16)
                    : c.kind == CF_LONG                        ? static_cast<const void*>(&i32)
                                                               : static_cast<const void*>(&u32);
    if (unit)
        prompt_c::vpru("i", p, c.fmt, unit);
    else
        prompt_c::vpr("i", p, c.fmt);
}

// What an asking call gave, and the bytes of its variable.
void put_bytes(int got, const unsigned char (&var)[PROMPT_TEXT]) {
    std::string bytes = " " + std::to_string(got) + ":";
    for (unsigned char b : var)
        bytes += hex(b) + ".";
    put(bytes + "\n");
}

// Every kind asked for by vin and vinr, into a variable of its kind (the room of a text),
// its bytes shown.
void ask_kinds(bool check) {
    for (std::size_t i = 0; i < std::size(VIN_KINDS) * 2; ++i) {
        const vin_case& c = VIN_KINDS[i / 2];
        unsigned char var[PROMPT_TEXT] = {};
        std::memcpy(var, "kept", 5);  // a text answered empty keeps its old value
        int got = 0;
        call(check, "vin kind", i, [&] { got = prompt_c::vin("k", var, c.fmt, c.def, "u"); });
        put_bytes(got, var);
    }
    for (std::size_t i = 0; i < std::size(VINR_KINDS); ++i) {
        const vinr_case& c = VINR_KINDS[i];
        unsigned char var[PROMPT_TEXT] = {};
        std::memcpy(var, "kept", 5);
        int got = 0;
        call(check, "vinr kind", i,
             [&] { got = prompt_c::vinr("r", var, c.fmt, c.def, "u", c.lo, c.hi); });
        put_bytes(got, var);
    }
}

// Every display, ndec, scan and dialogue, through the typed entries and the plain ones:
// reals under codes with and without '%', through vpr and vpru; integers of every kind;
// vin and vinr of every kind.
void work(bool check) {
    const workload& w = load();
    const char* const double_codes[] = {"lf\n", "le\n", "lg\n"};
    const char* const float_codes[] = {"f\n", "e\n", "g\n"};
    for (std::size_t i = 0; i < w.doubles.size(); ++i) {
        double v = w.doubles[i];
        for (const char* code : double_codes)
            call(check, "vpr", i, [&] { vpr("v", &v, code); });
        for (const char* code : PCT_DOUBLE_CODES)
            call(check, "vpr %", i, [&] { vpr("v", &v, code); });
        call(check, "vpru", i, [&] { vpru("v", &v, i % 2 ? "lf\n" : "%.4le\n", "mm"); });
        int n = 0;
        call(check, "ndec", i, [&] { n = ndec(&v, "lg") * 100 + prompt_c::ndec(&v, "lf"); });
        put(std::to_string(n) + "\n");
    }
    for (std::size_t i = 0; i < w.floats.size(); ++i) {
        float v = w.floats[i];
        for (const char* code : float_codes)
            call(check, "vpr", i, [&] { prompt_c::vpr("v", &v, code); });
        for (const char* code : PCT_FLOAT_CODES)
            call(check, "vpr %", i, [&] { vpr("v", &v, code); });
        call(check, "vpru", i, [&] { vpru("v", &v, "g\n", "kg"); });
        int n = 0;
        call(check, "ndec", i, [&] { n = ndec(&v, "e"); });
        put(std::to_string(n) + "\n");
    }
    for (std::size_t i = 0; i < w.double_texts.size(); ++i) {
        double v = 0;
        if (i % 2)
            call(check, "vin", i, [&] { vin("d", &v, "lf", 0.75, "in"); });
        else
            call(check, "vin", i,
                 [&] { prompt_c::vin("d", static_cast<void*>(&v), "lf", 0.75, "in"); });
        put(" " + hex(std::bit_cast<std::uint64_t>(v)) + "\n");
    }
    for (std::size_t i = 0; i < w.float_texts.size(); ++i) {
        float v = 0;
        call(check, "vin", i, [&] { vin("f", &v, "f", 0.1, ""); });
        put(" " + hex(std::bit_cast<std::uint32_t>(v)) + "\n");
    }
    for (std::size_t i = 0; i < w.dialogues.size(); ++i)
        call(check, "dialogue", i, [] { sinebar_dialogue(); });
    for (std::size_t i = 0; i < std::size(INTEGERS); ++i)
        for (const int_code& c : INT_CODES) {
            call(check, "vpr int", i, [&] { show_int(INTEGERS[i], c, nullptr); });
            call(check, "vpru int", i, [&] { show_int(INTEGERS[i], c, "pcs"); });
        }
    ask_kinds(check);
}

const child_result& own_modes() {
    static const child_result r = run_child([] { work(false); }, load().input);
    return r;
}

// In the program's own modes, the scans of the examples store the nearest values.
TEST(host_modes, own_modes_store_the_nearest) {
    const child_result& r = own_modes();
    ASSERT_EQ(0, r.status) << r.err;
    // "0.3" is the first text scanned as a double, "1e-40" the first as a float.
    EXPECT_NE(std::string::npos, r.out.find("d [0.75 in] ?  3fd3333333333333\r\n"));
    EXPECT_NE(std::string::npos, r.out.find("f [0.1] ?  116c2\r\n"));
}

class host_modes : public testing::TestWithParam<host_mode> {};

TEST_P(host_modes, same_bytes_and_registers_put_back) {
    const host_mode& m = GetParam();
    const child_result& own = own_modes();
    ASSERT_EQ(0, own.status) << own.err;
    if (m.flush) {
        child_result probe = run_child([] { put(set_flush() ? "y" : "n"); });
        if (probe.out != "y")
            GTEST_SKIP() << "no flush to zero or denormals as zero on this processor";
    }
    if (m.sse_alone && !RT_FPU_X86) GTEST_SKIP() << "SSE is an x86 unit";
    if (m.traps && !RT_FPU_X86 && !RT_FPU_ARM64 && !RT_FPU_S390X && !RT_FPU_ARM32 && !RT_FPU_PPC64)
        GTEST_SKIP() << "the library sees the host's rounding alone here, through <fenv.h>";
    if (m.traps) {
        child_result probe = run_child([] { put(arm_traps() ? "y" : "n"); });
        if (probe.out != "y") GTEST_SKIP() << "no floating-point traps on this processor";
    }
    child_result r = run_child(
        [&m] {
            if (m.fpinit) rt_fpinit();
            clear_flags();
            // A flag of the host's own, alone, to be found again after every call.
            if (!m.traps && !m.clear) {
                volatile double tiny = 1e-300;
                tiny = tiny * tiny;
                fexcept_t flag;
                fegetexceptflag(&flag, FE_UNDERFLOW);
                feclearexcept(FE_ALL_EXCEPT);
                fesetexceptflag(&flag, FE_UNDERFLOW);
            }
            if (fesetround(m.round) != 0) _exit(3);
            if (m.flush && !set_flush()) _exit(3);
            if (m.traps && !arm_traps()) _exit(3);
#if RT_FPU_X86
            rt_setmxcsr(rt_mxcsr() | m.sse_alone);
#endif
            work(true);
        },
        load().input);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", r.err);
    // The first line that differs, rather than two texts of 400 KB.
    std::size_t at = 0;
    while (at < own.out.size() && at < r.out.size() && own.out[at] == r.out[at])
        ++at;
    std::size_t line = own.out.rfind('\n', at == 0 ? 0 : at - 1);
    line = line == std::string::npos ? 0 : line + 1;
    EXPECT_EQ(own.out.size(), r.out.size());
    EXPECT_EQ(own.out.substr(line, 80), r.out.substr(line, 80)) << "at byte " << at;
}

INSTANTIATE_TEST_SUITE_P(modes, host_modes, testing::ValuesIn(MODES), CASE_NAME);

}  // namespace
