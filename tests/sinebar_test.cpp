// The program as a user meets it: the built binary with given answers, on a pipe and on
// a terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tests/child.h"
#include "tests/support.h"

namespace {

const std::string PROMPTS =
    "SINEBARS MADE WITH TWO CYLINDERS\r\n\r\n"
    "Diameter of larger cylinder [0.75 in] ? Desired angle [1.5 deg] ? ";

std::string result(const char* d) {
    return std::string("\r\nDIAMETER OF SMALLER CYLINDER = ") + d + " in\r\n\r\n";
}

struct run_case {
    const char* name;
    std::string input;
    const char* d;  // the result printed, or nullptr after a stop
    std::string err;
    int status;
};

void PrintTo(const run_case& c, std::ostream* os) {
    *os << c.name;
}

const run_case RUN_CASES[] = {
    {"defaults", "\n\n", "0.7306", "", 0},
    {"end_of_input", "", "0.7306", "", 0},
    {"defaults_typed", "0.75\n1.5\n", "0.7306", "", 0},
    {"crlf_answers", "2\r\n60\r\n", "0.6667", "", 0},
    {"not_a_number", "abc\n\n", "0.7306", "", 0},
    {"text_after_number", "2 inches\n60 degrees\n", "0.6667", "", 0},
    {"angle_zero", "1\n0\n", "1.0000", "", 0},
    {"angle_30", "1\n30\n", "0.5888", "", 0},
    {"angle_90", "1\n90\n", "0.1716", "", 0},
    {"negative_angle", "0.75\n-10\n", "0.8932", "", 0},
    {"angle_minus_90", "1\n-90\n", "5.8284", "", 0},
    {"angle_180", "1\n180\n", "0.0000", "", 0},
    {"angle_360", "1\n360\n", "1.0000", "", 0},
    {"one_answer_then_end", "1\n", "0.9742", "", 0},
    {"divide_by_zero", "1\n-180\n", nullptr, stop_report(131), 131},
    {"divide_by_zero_540", "0.75\n540\n", nullptr, stop_report(131), 131},
    {"zero_by_zero", "0\n-180\n", nullptr, stop_report(129), 129},
    {"infinite_diameter", "1e999\n\n", "1.#INF", "", 0},
    {"infinity_times_zero", "1e999\n180\n", nullptr, stop_report(129), 129},
    {"result_overflows", "1e308\n-90\n", nullptr, stop_report(132), 132},
    {"total_loss_of_sine", "1\n1e12\n", "1.0000", "sin: TLOSS error\r\n", 0},
    {"sub_ends_input",
     "2\x1a"
     "60\n",
     "1.9483", "", 0},
    // A number longer than the 39 characters that count is refused: the default 0.75.
    {"long_answer_refused", std::string(100, '9') + "\n60\n", "0.2500", "", 0},
    // One that ends within them is read, and the rest of the line ignored.
    {"long_answer_number_ends_early", "2" + std::string(38, ' ') + std::string(60, '9') + "\n60\n",
     "0.6667", "", 0},
};

class sinebar_run : public testing::TestWithParam<run_case> {};

TEST_P(sinebar_run, output_reports_and_status) {
    const run_case& c = GetParam();
    child_result r = run_program(SINEBAR_PATH, c.input);
    EXPECT_EQ(PROMPTS + (c.d ? result(c.d) : ""), r.out);
    EXPECT_EQ(c.err, r.err);
    EXPECT_EQ(c.status, r.status);
}

INSTANTIATE_TEST_SUITE_P(table, sinebar_run, testing::ValuesIn(RUN_CASES), CASE_NAME);

// Reads the terminal until want has appeared, or a few seconds have passed.
bool read_until(int fd, std::string* screen, const std::string& want) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (screen->find(want) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[256];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        screen->append(buf, static_cast<size_t>(n));
    }
    return true;
}

TEST(sinebar_terminal, prompts_appear_before_each_answer_is_typed) {
    termios tio{};
    cfmakeraw(&tio);
    tio.c_lflag |= ICANON | ECHO;  // a console that echoes typed lines, output unchanged
    tio.c_iflag |= ICRNL;
    int master;
    pid_t pid = forkpty(&master, nullptr, &tio, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(SINEBAR_PATH, SINEBAR_PATH, static_cast<char*>(nullptr));
        _exit(126);
    }
    std::string screen;
    const std::string first =
        "SINEBARS MADE WITH TWO CYLINDERS\r\n\r\nDiameter of larger cylinder [0.75 in] ? ";
    ASSERT_TRUE(read_until(master, &screen, first)) << screen;
    EXPECT_EQ(first, screen);  // the prompt is all there is before the answer
    ASSERT_EQ(2, write(master, "2\r", 2));
    ASSERT_TRUE(read_until(master, &screen, "Desired angle [1.5 deg] ? ")) << screen;
    EXPECT_EQ(first + "2\nDesired angle [1.5 deg] ? ", screen);  // the answer on the prompt's line
    ASSERT_EQ(3, write(master, "60\r", 3));
    ASSERT_TRUE(read_until(master, &screen, "in\r\n\r\n")) << screen;
    EXPECT_EQ(first + "2\nDesired angle [1.5 deg] ? 60\n" + result("0.6667"), screen);
    int status;
    waitpid(pid, &status, 0);
    close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A 1 GiB answer with no line end for its whole length: read in time linear in its
// length and in constant memory, and the next line is the next answer.
TEST(sinebar_run, one_gibibyte_answer_line) {
    int in[2], out[2];
    ASSERT_EQ(0, pipe(in));
    ASSERT_EQ(0, pipe(out));
    pid_t writer = fork();
    if (writer == 0) {
        close(in[0]);
        std::string block(1 << 20, '7');
        for (int i = 0; i < 1024; ++i)
            if (write(in[1], block.data(), block.size()) != static_cast<ssize_t>(block.size()))
                _exit(1);
        _exit(write(in[1], "\n60\n", 4) == 4 ? 0 : 1);
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        execl(SINEBAR_PATH, SINEBAR_PATH, static_cast<char*>(nullptr));
        _exit(126);
    }
    close(in[0]);
    close(in[1]);
    close(out[1]);
    std::string got;
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0)
        got.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status;
    rusage use{};
    wait4(pid, &status, 0, &use);
    int wstatus;
    waitpid(writer, &wstatus, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    // The number goes on past the 39 characters that count: refused, the default 0.75.
    EXPECT_EQ(PROMPTS + result("0.2500"), got);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(use.ru_maxrss, 8 * 1024) << "peak resident set in KiB";
#endif
    std::printf("peak resident set of sinebar: %ld KiB\n", use.ru_maxrss);
}

}  // namespace
