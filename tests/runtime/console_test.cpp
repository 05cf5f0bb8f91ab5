#include "runtime/io/console.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/fmt/format.h"
#include "runtime/io/libc_calls.h"
#include "runtime/num/xreal.h"
#include "tests/support/child.h"
#include "tests/support/support.h"

namespace {

struct line_case {
    const char* name;
    std::string input;
    std::vector<std::string> lines;  // the lines read before the reader says end of input
};

void PrintTo(const line_case& c, std::ostream* os) {
    *os << c.name;
}

const std::string X39(39, 'x');

const line_case LINE_CASES[] = {
    {"crlf", "abc\r\ndef\r\n", {"abc", "def"}},
    {"bare_lf", "abc\ndef\n", {"abc", "def"}},
    {"no_final_line_end", "abc\ndef", {"abc", "def"}},
    {"empty_lines", "\n\r\n", {"", ""}},
    {"cr_inside_kept", "a\rb\n", {"a\rb"}},
    {"cr_before_end_of_input_kept", "ab\r", {"ab\r"}},
    {"sub_inside_line", std::string("ab\x1a") + "cd\nef\n", {"ab"}},
    {"sub_at_line_start", std::string("ab\n\x1a") + "cd\n", {"ab"}},
    {"sub_first", std::string("\x1a") + "cd\n", {}},
    {"empty_input", "", {}},
    {"line_of_39", X39 + "\nnext\n", {X39, "next"}},
    {"line_of_39_crlf", X39 + "\r\nnext\n", {X39, "next"}},
    {"line_of_40", X39 + "y\nnext\n", {X39, "next"}},
    {"line_of_10000", X39 + std::string(9961, 'y') + "\r\nnext\n", {X39, "next"}},
    {"long_line_then_sub", X39 + std::string(2000, 'y') + "\x1a" + "next\n", {X39}},
};

class line_reader : public testing::TestWithParam<line_case> {};

TEST_P(line_reader, reads_lines_then_says_end_of_input) {
    const line_case& c = GetParam();
    console_capture console(c.input);
    char buf[40];
    for (const std::string& want : c.lines) {
        ASSERT_TRUE(rt_getline(buf, sizeof buf));
        EXPECT_EQ(want, buf);
    }
    for (int i = 0; i < 2; ++i) {  // and again at once, after the end
        std::memset(buf, '#', sizeof buf);
        EXPECT_FALSE(rt_getline(buf, sizeof buf));
        EXPECT_STREQ("", buf);
    }
}

INSTANTIATE_TEST_SUITE_P(cases, line_reader, testing::ValuesIn(LINE_CASES), CASE_NAME);

TEST(line_reader, never_writes_beyond_a_small_buffer) {
    console_capture console("abcdef\n");
    struct {
        char buf[4];
        char guard[4];
    } line;
    std::memset(&line, '!', sizeof line);
    ASSERT_TRUE(rt_getline(line.buf, sizeof line.buf));
    EXPECT_STREQ("abc", line.buf);
    EXPECT_EQ(std::string(4, '!'), std::string(line.guard, 4));
}

TEST(console_output, line_ends_become_crlf) {
    console_capture console;
    rt_printf("a\nb\n\n");
    rt_puts("c");
    EXPECT_EQ("a\r\nb\r\n\r\nc\r\n", console.out());
}

TEST(console_output, pipe_gets_one_block_at_the_end_after_the_report) {
    child_result r = run_child(
        [] {
            rt_printf("first\n");
            char line[40];
            rt_getline(line, sizeof line);  // a read does not write the output out
            rt_printf("%s\n", rt_text(line));
            rt_err("report\r\n", 8);
        },
        "answer\n", true);
    EXPECT_EQ("report\r\nfirst\r\nanswer\r\n", r.out);
    EXPECT_EQ(0, r.status);
}

TEST(console_output, pipe_gets_blocks_of_512) {
    child_result r = run_child(
        [] {
            std::string text(700, 'a');
            rt_out(text.data(), text.size());
            rt_err("|", 1);
        },
        "", true);
    EXPECT_EQ(std::string(512, 'a') + "|" + std::string(188, 'a'), r.out);
}

TEST(console_output, runs_and_line_ends_across_block_boundaries) {
    // A CR LF split by a block end (CR the 512th byte), runs longer than a block.
    std::string text(1, '\n');
    text.append(509, 'a').append(1, '\n').append(1100, 'b').append("\nc\n");
    std::string want("\r\n");
    want.append(509, 'a').append("\r\n").append(1100, 'b').append("\r\nc\r\n");
    // In one call, and in calls of a few bytes each (short texts are scanned otherwise).
    for (std::size_t piece : {text.size(), std::size_t{5}}) {
        child_result r = run_child([&text, piece] {
            for (std::size_t at = 0; at < text.size(); at += piece)
                rt_out(text.data() + at, std::min(piece, text.size() - at));
        });
        EXPECT_EQ(want, r.out) << "pieces of " << piece;
    }
}

// A line written in place behind the buffered output goes out in the same blocks as the
// same bytes through rt_out: the block that it fills is written when it is taken, the
// rest waits. So does one copied whole (rt_outraw), and on a terminal both go out at once.
TEST(console_output, lines_written_in_place_keep_the_blocks_of_512) {
    std::string line = std::string(30, 'b') + "\r\n";
    std::string want = std::string(500, 'a') + std::string(12, 'b') + "||" + std::string(18, 'b') +
                       "\r\n" + std::string(32, 'c');
    child_result r = run_child(
        [&line] {
            std::string a(500, 'a');
            rt_out(a.data(), a.size());
            std::memcpy(rt_outroom(), line.data(), line.size());
            rt_outtake(line.size());
            rt_err("|", 1);
            std::string c(32, 'c');
            rt_outraw(c.data(), c.size());
            rt_err("|", 1);
        },
        "", true);
    EXPECT_EQ(want, r.out);
    // A block filled to the byte by a line: written, nothing behind it.
    child_result full = run_child(
        [] {
            std::string a(500, 'a');
            rt_out(a.data(), a.size());
            std::memset(rt_outroom(), 'b', 12);
            rt_outtake(12);
            rt_err("|", 1);
            rt_out("c", 1);
        },
        "", true);
    EXPECT_EQ(std::string(500, 'a') + std::string(12, 'b') + "|c", full.out);
}

// A division by zero that stops on every processor, with or without traps.
double divide_by_zero() {
    return rt_xtodouble(rt_xdiv(rt_xof(1.0), rt_xof(0.0)));
}

// Standard output on /dev/full from here on (a pipe before, so the console's view of it
// holds).
void to_full() {
    int fd = open("/dev/full", O_WRONLY);
    dup2(fd, 1);
    close(fd);
}

std::string io_report(const char* what, const char* reason) {
    return program_name() + ": cannot " + what + ": " + reason + "\r\n";
}

const std::string WRITE_FULL = io_report("write standard output", "No space left on device");

// The status after a failed write-out at exit(3): kept where the C library tells exit
// handlers the status (on_exit), else 1 (console.h).
constexpr int KEPT_3 = RT_HAVE_ON_EXIT ? 3 : 1;

struct fault_case {
    const char* name;
    void (*body)();
    std::string input;
    std::string out;
    std::string err;
    int status;
    std::string rest;  // the input left for the next reader
};

void PrintTo(const fault_case& c, std::ostream* os) {
    *os << c.name;
}

const fault_case FAULT_CASES[] = {
    {"write_fails_during_the_run",
     [] {
         to_full();
         std::string text(700, 'a');
         rt_out(text.data(), text.size());
         rt_err("after", 5);
     },
     "", "", WRITE_FULL, 1, ""},
    {"write_out_fails_at_exit_0", [] { to_full(), rt_puts("x"); }, "", "", WRITE_FULL, 1, ""},
    {"write_out_fails_at_exit_3_kept",
     [] {
         to_full();
         rt_puts("x");
         std::exit(3);
     },
     "", "", WRITE_FULL, KEPT_3, ""},
    {"write_out_fails_after_exit_handlers_and_before_stdio",
     [] {
         to_full();
         std::fputs("stdio|", fdopen(dup(2), "w"));  // a pipe: fully buffered
         std::atexit([] { rt_err("handler|", 8); });
         rt_puts("x");
     },
     "", "", "handler|" + WRITE_FULL + "stdio|", 1, ""},
    {"write_out_fails_at_the_floating_point_stop",
     [] {
         to_full();
         rt_puts("x");
         rt_printf("%g", rt_real(divide_by_zero()));
     },
     "", "", stop_report(131) + WRITE_FULL, 131, ""},
    {"read_fails",
     [] {
         int dir = open("/", O_RDONLY);
         dup2(dir, 0);
         rt_printf("prompt ");
         char line[40];
         rt_getline(line, sizeof line);
         rt_err("after", 5);
     },
     "", "prompt ", io_report("read standard input", "Is a directory"), 1, ""},
    // Unread input given back at each end.
    {"give_back_at_return",
     [] {
         char line[40];
         rt_getline(line, sizeof line);
     },
     "one\ntwo\nthree\n", "", "", 0, "two\nthree\n"},
    {"give_back_nothing_read", [] { rt_puts("x"); }, "one\n", "x\r\n", "", 0, "one\n"},
    {"give_back_after_sub",
     [] {
         char line[40];
         rt_getline(line, sizeof line);
         rt_getline(line, sizeof line);
     },
     "one\x1atwo\n", "", "", 0, "two\n"},
    {"give_back_after_a_dropped_long_line",
     [] {
         char line[40];
         rt_getline(line, sizeof line);
     },
     std::string(2000, 'y') + "\nnext\n", "", "", 0, "next\n"},
    {"give_back_at_the_floating_point_stop",
     [] {
         char line[40];
         rt_getline(line, sizeof line);
         rt_printf("%g", rt_real(divide_by_zero()));
     },
     "one\ntwo\n", "", stop_report(131), 131, "two\n"},
    {"give_back_at_a_write_fault",
     [] {
         char line[40];
         rt_getline(line, sizeof line);
         to_full();
         rt_puts("x");
         rt_conflush();
     },
     "one\ntwo\n", "", WRITE_FULL, 1, "two\n"},
};

class console_end : public testing::TestWithParam<fault_case> {};

TEST_P(console_end, output_report_status_and_input_left) {
    const fault_case& c = GetParam();
#if defined(_WIN32)
    if (c.err.find("Is a directory") != std::string::npos)
        GTEST_SKIP() << "Windows opens no directory as a file: standard input cannot be one";
#endif
    child_result r = run_child(c.body, c.input);
    EXPECT_EQ(c.out, r.out);
    EXPECT_EQ(c.err, r.err);
    EXPECT_EQ(c.status, r.status);
    EXPECT_EQ(c.rest, r.rest);
}

INSTANTIATE_TEST_SUITE_P(cases, console_end, testing::ValuesIn(FAULT_CASES), CASE_NAME);

}  // namespace
