// The program as a user meets it: the built binary with given answers, on a pipe and on
// a terminal. On Windows the table of runs is the same; the faults of the standard
// streams and the long answer are tested there by sinebar_windows_test.cpp, as the
// tests here make their children with fork.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#ifdef SINEBAR_HAVE_FORKPTY
#include <pty.h>
#endif

#include "tests/sinebar/session.h"
#include "tests/support/child.h"
#include "tests/support/support.h"

namespace {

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
    // The sine of -0x1.7b655466bb32p+1 rounded to nearest, -0x1.69bda34a8e2adp-3; glibc's,
    // one unit nearer zero, would end the line in 506.0000.
    {"sine_rounded_to_nearest", "1e15\n-339.6528\n", "1429045270214507.0000", "", 0},
};

class sinebar_run : public testing::TestWithParam<run_case> {};

TEST_P(sinebar_run, output_reports_and_status) {
    const run_case& c = GetParam();
    child_result r = run_program(SINEBAR_PATH, c.input);
    EXPECT_EQ(PROMPTS + (c.d ? result(c.d) : ""), r.out);
    EXPECT_EQ(c.err, own_err(r.err));
    EXPECT_EQ(c.status, r.status);
}

INSTANTIATE_TEST_SUITE_P(table, sinebar_run, testing::ValuesIn(RUN_CASES), CASE_NAME);

#if defined(_WIN32)
TEST(sinebar_terminal, needs_a_pseudo_terminal) {
    GTEST_SKIP() << "no pseudo-terminal on Windows: the terminal tests run sinebar on one";
}
#elif defined(SINEBAR_HAVE_FORKPTY)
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

// The keys that end the input on a terminal with its default settings, as sinebar(1)
// tells them: Ctrl-D at the start of an answer, and the byte 26 typed as Ctrl-V Ctrl-Z
// (the line discipline's literal next; Ctrl-Z alone would suspend the program). Once the
// input has ended the second prompt takes its default without waiting for a key.
struct key_case {
    const char* name;
    const char* keys;
    const char* d;
};

void PrintTo(const key_case& c, std::ostream* os) {
    *os << c.name;
}

const key_case KEY_CASES[] = {
    {"ctrl_d_at_the_first_answer", "\x04", "0.7306"},
    {"ctrl_d_after_an_answer_and_its_enter", "2\r\x04", "1.9483"},
    {"ctrl_d_twice_after_typed_digits", "2\x04\x04", "1.9483"},
    {"ctrl_v_ctrl_z_then_enter", "2\x16\x1a\r", "1.9483"},
};

class sinebar_keys : public testing::TestWithParam<key_case> {};

TEST_P(sinebar_keys, end_the_input_on_a_terminal) {
    const key_case& c = GetParam();
    int master;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(SINEBAR_PATH, SINEBAR_PATH, static_cast<char*>(nullptr));
        _exit(126);
    }
    std::string screen;
    ASSERT_TRUE(read_until(master, &screen, "[0.75 in] ? ")) << screen;
    const std::size_t n = std::strlen(c.keys);
    ASSERT_EQ(static_cast<ssize_t>(n), write(master, c.keys, n));
    const std::string want = std::string("DIAMETER OF SMALLER CYLINDER = ") + c.d + " in";
    bool done = read_until(master, &screen, want);
    if (!done) kill(pid, SIGKILL);
    int status;
    waitpid(pid, &status, 0);
    close(master);
    EXPECT_TRUE(done) << screen;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << screen;
}

INSTANTIATE_TEST_SUITE_P(keys, sinebar_keys, testing::ValuesIn(KEY_CASES), CASE_NAME);

// `sinebar | tee log` at a terminal: the answers come from the terminal, the output goes
// into a pipe, and each prompt arrives there before its answer is typed, the same bytes
// as ever.
TEST(sinebar_terminal, prompts_reach_a_pipe_before_each_answer) {
    int out[2];
    ASSERT_EQ(0, pipe(out));
    int master;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        execl(SINEBAR_PATH, SINEBAR_PATH, static_cast<char*>(nullptr));
        _exit(126);
    }
    close(out[1]);
    std::string piped;
    bool asked = read_until(out[0], &piped, FIRST_PROMPT);
    EXPECT_TRUE(asked) << "no prompt before the answer: " << piped;
    if (asked) {
        EXPECT_EQ(FIRST_PROMPT, piped);
        ASSERT_EQ(2, write(master, "2\r", 2));
        EXPECT_TRUE(read_until(out[0], &piped, PROMPTS)) << piped;
        EXPECT_EQ(PROMPTS, piped);
    } else {
        ASSERT_EQ(2, write(master, "2\r", 2));
    }
    ASSERT_EQ(3, write(master, "60\r", 3));
    EXPECT_TRUE(read_until(out[0], &piped, PROMPTS + result("0.6667"))) << piped;
    int status;
    waitpid(pid, &status, 0);
    close(master);
    close(out[0]);
    EXPECT_EQ(PROMPTS + result("0.6667"), piped);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
#else
TEST(sinebar_terminal, needs_a_pseudo_terminal) {
    GTEST_SKIP() << "no forkpty here: the terminal tests run sinebar on a pseudo-terminal";
}
#endif

#ifndef _WIN32
// Reads fd to its end and closes it.
std::string drain(int fd) {
    std::string s = read_all(fd);
    close(fd);
    return s;
}

// A temporary file holding text, open for reading at its start.
int input_file(const std::string& text) {
    char name[] = "/tmp/sinebar-input-XXXXXX";
    int fd = mkstemp(name);
    unlink(name);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) abort();
    lseek(fd, 0, SEEK_SET);
    return fd;
}

#if defined(SINEBAR_EMULATED)
// The peak resident set of sinebar on two short answers, in KiB.
long short_run_peak() {
    int in[2];
    if (pipe(in) != 0 || write(in[1], "2\n60\n", 5) != 5) abort();
    close(in[1]);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execl(SINEBAR_PATH, SINEBAR_PATH, static_cast<char*>(nullptr));
        _exit(126);
    }
    close(in[0]);
    int status;
    rusage use{};
    wait4(pid, &status, 0, &use);
    return use.ru_maxrss;
}
#endif

// A 64 MiB answer with no line end for its whole length: read in time linear in its
// length and in memory of an eighth of it, and the next line is the next answer.
// bench/giant_line.sh runs the same with 1 GiB.
TEST(sinebar_run, sixty_four_mebibyte_answer_line) {
    int in[2], out[2];
    ASSERT_EQ(0, pipe(in));
    ASSERT_EQ(0, pipe(out));
    pid_t writer = fork();
    if (writer == 0) {
        close(in[0]);
        std::string block(1 << 20, '7');
        for (int i = 0; i < 64; ++i)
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
    std::string got = drain(out[0]);
    int status;
    rusage use{};
    wait4(pid, &status, 0, &use);
    int wstatus;
    waitpid(writer, &wstatus, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    // The number goes on past the 39 characters that count: refused, the default 0.75.
    EXPECT_EQ(PROMPTS + result("0.2500"), got);
#if defined(SINEBAR_EMULATED)
    // The peak counts the emulator too (some 16 MiB under qemu-user): the bound holds
    // for what the long line adds to the peak of a run on two short answers.
    EXPECT_LT(use.ru_maxrss - short_run_peak(), 8 * 1024) << "peak resident set in KiB";
#elif !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(use.ru_maxrss, 8 * 1024) << "peak resident set in KiB";
#endif
    std::printf("peak resident set of sinebar: %ld KiB\n", use.ru_maxrss);
}

struct io_result {
    std::string arrived;  // on standard output
    std::string err;
    int status;
};

// Runs sinebar with standard input and output on the given descriptors (-1: closed),
// which this closes, and standard error on a pipe. during runs in the meantime, with
// the child's pid, and returns what arrived on standard output.
io_result run_on(int in, int out, bool ignore_sigpipe,
                 const std::function<std::string(pid_t)>& during) {
    int err[2];
    if (pipe(err) != 0) abort();
    pid_t pid = fork();
    if (pid == 0) {
        if (in < 0)
            close(0);
        else
            dup2(in, 0);
        if (out < 0)
            close(1);
        else
            dup2(out, 1);
        dup2(err[1], 2);
        signal(SIGPIPE, ignore_sigpipe ? SIG_IGN : SIG_DFL);
        execl(SINEBAR_PATH, SINEBAR_PATH, static_cast<char*>(nullptr));
        _exit(126);
    }
    if (in >= 0) close(in);
    if (out >= 0) close(out);
    close(err[1]);
    io_result r;
    r.arrived = during(pid);
    r.err = drain(err[0]);
    int status;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

std::string nothing(pid_t) {
    return "";
}

void pause_ms(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

struct io_case {
    const char* name;
    io_result (*run)();
    std::string arrived;
    std::string err;
    int status;
};

void PrintTo(const io_case& c, std::ostream* os) {
    *os << c.name;
}

const io_case IO_CASES[] = {
    {"stdout_full",
     [] { return run_on(input_file("2\n60\n"), open("/dev/full", O_WRONLY), false, nothing); }, "",
     cannot("write standard output", "No space left on device"), 1},
    {"stdout_closed", [] { return run_on(input_file("2\n60\n"), -1, false, nothing); }, "",
     cannot("write standard output", "Bad file descriptor"), 1},
    {"broken_pipe_sigpipe_ignored",
     [] {
         int p[2];
         if (pipe(p) != 0) abort();
         close(p[0]);
         return run_on(input_file("2\n60\n"), p[1], true, nothing);
     },
     "", cannot("write standard output", "Broken pipe"), 1},
    {"broken_pipe_kills",
     [] {
         int p[2];
         if (pipe(p) != 0) abort();
         close(p[0]);
         return run_on(input_file("2\n60\n"), p[1], false, nothing);
     },
     "", "", 128 + SIGPIPE},
    {"stdin_a_directory",
     [] {
         int p[2];
         if (pipe(p) != 0) abort();
         int out = p[0];
         return run_on(open(TESTDATA_DIR, O_RDONLY), p[1], false,
                       [out](pid_t) { return drain(out); });
     },
     FIRST_PROMPT, cannot("read standard input", "Is a directory"), 1},
    {"stdin_closed",
     [] {
         int p[2];
         if (pipe(p) != 0) abort();
         int out = p[0];
         return run_on(-1, p[1], false, [out](pid_t) { return drain(out); });
     },
     FIRST_PROMPT, cannot("read standard input", "Bad file descriptor"), 1},
    {"nonblocking_stdin_late_writer",
     [] {
         int in[2], out[2];
         if (pipe(in) != 0 || pipe(out) != 0) abort();
         fcntl(in[0], F_SETFL, O_NONBLOCK);
         int writer = in[1], reader = out[0];
         return run_on(in[0], out[1], false, [writer, reader](pid_t pid) {
             // A reader that took end of input would have gone: no SIGPIPE for this test.
             struct sigaction ignore = {}, saved;
             ignore.sa_handler = SIG_IGN;
             sigaction(SIGPIPE, &ignore, &saved);
             wait_in(pid, SYS_POLL);
             bool sent = write(writer, "2\n", 2) == 2;
             wait_in(pid, SYS_POLL);
             sent = write(writer, "60\n", 3) == 3 && sent;
             close(writer);
             sigaction(SIGPIPE, &saved, nullptr);
             return drain(reader) + (sent ? "" : "(answers not taken)");
         });
     },
     PROMPTS + result("0.6667"), "", 0},
    {"nonblocking_stdout_slow_reader",
     [] {
         // The pipe is full before sinebar starts: its write waits for the reader.
         int out[2];
         if (pipe(out) != 0) abort();
         fcntl(out[1], F_SETFL, O_NONBLOCK);
         std::string block(4096, '#');
         std::size_t filled = 0;
         ssize_t w;
         while ((w = write(out[1], block.data(), block.size())) > 0)
             filled += static_cast<std::size_t>(w);
         int reader = out[0];
         return run_on(input_file("2\n60\n"), out[1], false, [reader, filled](pid_t pid) {
             wait_in(pid, SYS_POLL);
             std::string got = drain(reader);
             if (got.compare(0, filled, std::string(filled, '#')) != 0) return std::string("lost");
             return got.substr(filled);
         });
     },
     PROMPTS + result("0.6667"), "", 0},
    {"sigfpe_sent_from_outside",
     [] {
         int in[2];
         if (pipe(in) != 0) abort();
         int writer = in[1];
         return run_on(in[0], open("/dev/null", O_WRONLY), false, [writer](pid_t pid) {
             wait_in(pid, SYS_READ);  // for its first answer, its handlers set
             kill(pid, SIGFPE);
             pause_ms(100);
             close(writer);
             return std::string();
         });
     },
     "", "", 128 + SIGFPE},
};

class sinebar_io : public testing::TestWithParam<io_case> {};

TEST_P(sinebar_io, arrived_report_and_status) {
    const io_case& c = GetParam();
    io_result r = c.run();
    EXPECT_EQ(c.arrived, r.arrived);
    EXPECT_EQ(c.err, own_err(r.err));
    EXPECT_EQ(c.status, r.status);
}

INSTANTIATE_TEST_SUITE_P(faults, sinebar_io, testing::ValuesIn(IO_CASES), CASE_NAME);

// The next program on the same descriptor starts at the next line, however sinebar ends.
TEST(sinebar_run, unread_input_is_left_for_the_next_reader) {
    struct {
        const char* answers;
        const char* out;
    } ends[] = {
        {"1\n30\n", "/dev/null"},    // the result line
        {"1\n-180\n", "/dev/null"},  // the floating-point stop
        {"1\n30\n", "/dev/full"},    // standard output fails at the end
    };
    for (const auto& e : ends) {
        char name[] = "/tmp/sinebar-input-XXXXXX";
        int fd = mkstemp(name);
        std::string text = std::string(e.answers) + "third line\nfourth\n";
        ASSERT_EQ(static_cast<ssize_t>(text.size()), write(fd, text.data(), text.size()));
        close(fd);
        std::string command =
            std::string("{ ") + SINEBAR_PATH + " >" + e.out + " 2>/dev/null; cat; } < " + name;
        FILE* shell = popen(command.c_str(), "r");
        ASSERT_NE(nullptr, shell);
        std::string got;
        char buf[256];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, shell)) > 0)
            got.append(buf, n);
        pclose(shell);
        unlink(name);
        EXPECT_EQ("third line\nfourth\n", got) << e.answers << " > " << e.out;
    }
}

#endif

}  // namespace
