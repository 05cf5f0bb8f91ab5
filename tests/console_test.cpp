#include "runtime/console.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/format.h"
#include "tests/child.h"
#include "tests/support.h"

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
    char buf[5] = {0, 0, 0, 0, 0};
    char guard = '!';
    char* p = buf;
    ASSERT_TRUE(rt_getline(p, 4));
    EXPECT_STREQ("abc", buf);
    EXPECT_EQ(0, buf[4]);
    EXPECT_EQ('!', guard);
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

}  // namespace
