// No heap in the formatter, the scanner or the library: malloc is counted around calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "prompt/prompt.h"
#include "runtime/fmt/format.h"
#include "runtime/num/realscan.h"
#include "runtime/num/scan.h"
#include "tests/support/child.h"

#if defined(__SANITIZE_ADDRESS__)
#define COUNTING 0
constexpr const char* NOT_COUNTED = "malloc belongs to the sanitizer";
#elif defined(_WIN32)
#define COUNTING 0
constexpr const char* NOT_COUNTED =
    "the Windows C library's malloc has no second name for a counting malloc to call";
#else
#define COUNTING 1
constexpr const char* NOT_COUNTED = "";

extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);

namespace {
bool counting = false;
long allocations = 0;
}  // namespace

extern "C" void* malloc(std::size_t n) {
    if (counting) ++allocations;
    return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t n, std::size_t m) {
    if (counting) ++allocations;
    return __libc_calloc(n, m);
}
extern "C" void* realloc(void* p, std::size_t n) {
    if (counting) ++allocations;
    return __libc_realloc(p, n);
}
#endif

namespace {

template <typename F>
long allocations_in(F f) {
#if COUNTING
    allocations = 0;
    counting = true;
    f();
    counting = false;
    return allocations;
#else
    f();
    return 0;
#endif
}

TEST(no_heap, the_counter_sees_allocations) {
    if (!COUNTING) GTEST_SKIP() << NOT_COUNTED;
    EXPECT_GT(allocations_in([] {
                  void* volatile p = std::malloc(16);
                  std::free(p);
              }),
              0);
}

TEST(no_heap, formatter_and_scanner) {
    if (!COUNTING) GTEST_SKIP() << NOT_COUNTED;
    char buf[64];
    long n = allocations_in([&] {
        const char* formats[] = {"%d",    "%-8u", "%+ld", "%c",     "%10s", "%.4f",
                                 "%.15e", "%g",   "%#G",  "%.300f", "%e",   "%%"};
        double reals[] = {0.75, -1e300, 4.9e-324, 123456789.125, HUGE_VAL, std::nan("")};
        for (const char* f : formats) {
            rt_snprintf(buf, sizeof buf, f, rt_int(-1234));
            rt_snprintf(buf, sizeof buf, f, rt_text("text"));
            for (double r : reals)
                rt_snprintf(buf, sizeof buf, f, rt_real(r));
        }
        const char* texts[] = {"1.5",   "  -2e-3x", "123456789012345678901234567890",
                               "1e999", "4.9e-324", "0.1000000000000000055511151231257827",
                               "",      "x"};
        for (const char* t : texts) {
            double d;
            float f;
            std::int32_t l;
            rt_sscanf(t, "%lf", &d);
            rt_sscanf(t, "%g", &f);
            rt_sscanf(t, "%ld", &l);
        }
    });
    EXPECT_EQ(0, n);
}

TEST(no_heap, display_and_input_of_every_kind) {
    if (!COUNTING) GTEST_SKIP() << NOT_COUNTED;
    struct kind {
        const char* fmt;
        double def;
    };
    const kind kinds[] = {{"c", 65},     {"s", 0},     {"hd", -5},        {"hu", 5},
                          {"d", 1234.5}, {"u", 65535}, {"ld", -1e6},      {"lu", 4e9},
                          {"f", 0.1},    {"lf", 0.75}, {"le", 12345.678}, {"lg deg", 1e-7}};
    std::string answers;
    for (int i = 0; i < 12; ++i)
        answers += "12345.678 x\n";
    console_capture console(answers);
    long n = allocations_in([&] {
        for (const kind& k : kinds) {
            alignas(8) unsigned char bytes[40] = "text";
            void* var = bytes;  // raw storage: the plain calls
            vin("Value", var, k.fmt, k.def, "unit");
            vpr("Value", var, k.fmt);
        }
        // Renderings that do not fit the text as they stand.
        double big = 1e30;
        std::int16_t small = 42;
        vpr("", &big, "lf");
        vpr("", &big, "%45.2lf");
        vpr("", &small, "%99999999d");
        vpr("", &small, "%.45d");
    });
    EXPECT_EQ(0, n);
}

}  // namespace
