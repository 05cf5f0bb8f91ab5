// A host that sets a locale whose decimal point is a comma and whose messages are
// German: the answers read, the values shown and the reason of an I/O fault are the same
// as in the C locale. The locale is made by CI (.ci/locale); where it is missing the
// test says so and is skipped.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "prompt/prompt.h"
#include "runtime/io/console.h"
#include "tests/support/child.h"

namespace {

#if defined(_WIN32)
constexpr const char* COMMA_LOCALE = "German_Germany.1252";
#else
constexpr const char* COMMA_LOCALE = "de_DE.UTF-8";
#endif
constexpr int NO_LOCALE = 77;

const struct {
    const char* answer;
    double stored;
} ANSWERS[] = {
    {"0.123873000046936097854504", 0.123873000046936097854504},  // past 19 digits
    {"1.0000000000000001110223024625156541", 1.0000000000000002},
    {"12345678901234567890123.5e-3", 12345678901234567890.1235},
    {"2.5", 2.5},
    {"2,5", 2.0},  // the comma ends the number here as anywhere
};

TEST(comma_locale, answers_scan_and_values_show_as_in_the_c_locale) {
    std::string input;
    for (const auto& a : ANSWERS)
        input += std::string(a.answer) + "\n";
    child_result r = run_child(
        [] {
            if (!std::setlocale(LC_ALL, COMMA_LOCALE)) std::exit(NO_LOCALE);
            for (const auto& a : ANSWERS) {
                (void)a;
                double d = 0;
                vin("x", &d, "lf", 0.5, "");
                char line[24];
                int n =
                    std::snprintf(line, sizeof line, "%016llx\n",
                                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(d)));
                rt_err(line, static_cast<std::size_t>(n));
            }
            double shown = 1234.5;
            vpr("y", &shown, "lf\n");
        },
        input);
    if (r.status == NO_LOCALE)
        GTEST_SKIP() << COMMA_LOCALE << " is not installed (localedef makes it)";
    ASSERT_EQ(0, r.status);
    std::string want_err, want_out;
    for (const auto& a : ANSWERS) {
        char line[24];
        std::snprintf(line, sizeof line, "%016llx\n",
                      static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(a.stored)));
        want_err += line;
        want_out += "x [0.5] ? ";
    }
    EXPECT_EQ(want_err, r.err);
    EXPECT_EQ(want_out + "y = 1,234.5\r\n", r.out);
}

// The fault line's reason is the program's own, not the C library's translation (which
// for ENOSPC is "Auf dem Gerät ist kein Speicherplatz mehr verfügbar").
TEST(comma_locale, io_fault_reason_is_not_translated) {
    child_result r = run_child([] {
        if (!std::setlocale(LC_ALL, COMMA_LOCALE)) std::exit(NO_LOCALE);
        int full = open("/dev/full", O_WRONLY);
        dup2(full, 1);
        close(full);
        double shown = 1234.5;
        vpr("y", &shown, "lf\n");
        rt_conflush();
    });
    if (r.status == NO_LOCALE)
        GTEST_SKIP() << COMMA_LOCALE << " is not installed (localedef makes it)";
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(program_name() + ": cannot write standard output: No space left on device\r\n",
              r.err);
}

}  // namespace
