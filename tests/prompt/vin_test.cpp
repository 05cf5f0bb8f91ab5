/*
 * Feeds prepared standard input to vin and checks its result, the prompt it writes and the bytes
 * it stores. Two tables drive one parameterized test through the untyped call, so the format code
 * alone picks the kind; single tests then cover texts, refused calls, null arguments and the end
 * of input. Calls made under one console_capture share its input and output, so a later call shows
 * what an earlier one consumed. A last table covers values that end the program, which run through
 * run_child and are judged by status and error output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "prompt/prompt.h"
#include "tests/support/child.h"
#include "tests/support/support.h"

namespace {

// One row of the tables below. The rows are filled by position, so a field added or moved here
// shifts each of them.
struct vin_case {
    const char* name;
    // VIN_EMPTY, VIN_END, VIN_NOVALUE and VIN_RANGE all go with the default being stored, so the
    // stored bytes alone cannot tell them apart.
    int result;  // what vin returns
    const char* fmt;
    // A double for every kind: a char's default is its code, so 89 is offered as Y.
    double def;
    const char* unit;
    // A std::string, as some rows build their line from a repeat count to reach the 39-character
    // limit.
    std::string answer;  // standard input
    // Ends at the question mark and blank, as the typed answer comes from the input and is not
    // part of the captured output.
    const char* prompt;  // what vin writes after the label
    // Expected bytes, built by hold from a value of exactly the kind's type: hold(0.1f) for "f",
    // as hold(0.1) would give the bytes of a double.
    held stored;
    // Only this many bytes are compared with stored; those after it must keep their fill.
    std::size_t size;  // bytes of the kind
};

// GoogleTest finds this overload by argument lookup and shows the case name in a failure instead
// of a dump of the struct.
void PrintTo(const vin_case& c, std::ostream* os) {
    *os << c.name;
}

// An integer default loses its fraction and keeps the low bits of its kind: 40000.7 under "d"
// becomes 40000, then 40000 - 65536 = -25536. An integer answer gets no such wrap, see VIN_RANGES.
// Reading stops at the first character that cannot go on the number, so "1,500" stores 1. In
// blanks_push_it_past_39 the 38 blanks put the 1 at character 39 and the 2 at character 40, so the
// number is cut and refused.
const vin_case VIN_CASES[] = {
    {"empty", VIN_EMPTY, "lf", 0.75, "in", "\n", " [0.75 in] ? ", hold(0.75), 8},
    {"end_of_input", VIN_END, "lf", 0.75, "in", "", " [0.75 in] ? ", hold(0.75), 8},
    // a line cut by the end of input or the byte 26 is an answer; the byte 26 first is
    // the end itself
    {"line_cut_by_end_of_input", VIN_VALUE, "lf", 0.75, "in", "5", " [0.75 in] ? ", hold(5.0), 8},
    {"line_cut_by_byte_26", VIN_VALUE, "lf", 0.75, "in", "5\x1a", " [0.75 in] ? ", hold(5.0), 8},
    {"byte_26_first", VIN_END, "lf", 0.75, "in",
     "\x1a"
     "5\n",
     " [0.75 in] ? ", hold(0.75), 8},
    {"sign_alone", VIN_NOVALUE, "lf", 0.75, "in", "-\n", " [0.75 in] ? ", hold(0.75), 8},
    {"point_alone", VIN_NOVALUE, "d", 3, "", " .\n", " [3] ? ", hold(std::int16_t{3}), 2},
    {"char_end_of_input", VIN_END, "c", 89, "", "", " [Y] ? ", hold('Y'), 1},
    {"number_and_word", VIN_VALUE, "lf", 0.75, "in", "2.5 inches\n", " [0.75 in] ? ", hold(2.5), 8},
    {"not_a_number", VIN_NOVALUE, "lf", 0.75, "in", "abc\n", " [0.75 in] ? ", hold(0.75), 8},
    {"blanks_only", VIN_EMPTY, "lf", 0.75, "in", "   \r\n", " [0.75 in] ? ", hold(0.75), 8},
    {"crlf", VIN_VALUE, "lf", 0.75, "in", "3\r\n", " [0.75 in] ? ", hold(3.0), 8},
    {"no_unit", VIN_EMPTY, "lf", 0.75, "", "\n", " [0.75] ? ", hold(0.75), 8},
    {"beyond_double", VIN_VALUE, "lf", 0.75, "in", "1e999\n", " [0.75 in] ? ", hold(HUGE_VAL), 8},
    {"own_format", VIN_VALUE, "%.3lf", 0.75, "in", "1.25\n", " [0.750 in] ? ", hold(1.25), 8},
    {"format_line_end", VIN_EMPTY, "lf\n", 0.75, "in", "\n", " [0.75\r\n in] ? ", hold(0.75), 8},
    {"engineering_default", VIN_EMPTY, "le", 12345.678, "V", "\n", " [12.345678 E3 V] ? ",
     hold(12345.678), 8},
    {"unit_in_the_code", VIN_EMPTY, "lf in.", 1234.5, "", "\n", " [1,234.5 in.] ? ", hold(1234.5),
     8},
    {"long_unit_cut", VIN_EMPTY, "lf", 1, "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm", "\n",
     " [1 mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm] ? ", hold(1.0), 8},
    {"float", VIN_EMPTY, "f", 0.1, "s", "\n", " [0.1 s] ? ", hold(0.1f), 4},
    {"float_answer", VIN_VALUE, "g", 0.1, "", "2.5e1\n", " [0.1] ? ", hold(25.0f), 4},
    {"int_default", VIN_EMPTY, "d", 1234.9, "", "\n", " [1,234] ? ", hold(std::int16_t{1234}), 2},
    {"int_grouped_answer", VIN_VALUE, "d", 1234.9, "", "1,500\n", " [1,234] ? ",
     hold(std::int16_t{1}), 2},
    {"int_low_bits", VIN_EMPTY, "d", 40000.7, "", "\n", " [-25,536] ? ", hold(std::int16_t{-25536}),
     2},
    {"uint_minus_one", VIN_EMPTY, "u", -1.0, "", "\n", " [65,535] ? ", hold(std::uint16_t{65535}),
     2},
    {"short", VIN_NOVALUE, "hd", -5, "", "x\n", " [-5] ? ", hold(std::int16_t{-5}), 2},
    {"ushort_answer", VIN_VALUE, "hu", 5, "", "40000\n", " [5] ? ", hold(std::uint16_t{40000}), 2},
    {"long", VIN_EMPTY, "ld", -1234567, "", "\n", " [-1,234,567] ? ", hold(std::int32_t{-1234567}),
     4},
    {"long_answer", VIN_VALUE, "ld", 0, "", "-2147483648\n", " [0] ? ",
     hold(std::int32_t{INT32_MIN}), 4},
    {"ulong", VIN_EMPTY, "lu", 4e9, "", "\n", " [4,000,000,000] ? ",
     hold(std::uint32_t{4000000000u}), 4},
    {"ulong_low_bits", VIN_EMPTY, "lu", -1, "", "\n", " [4,294,967,295] ? ",
     hold(std::uint32_t{4294967295u}), 4},
    {"char", VIN_EMPTY, "c", 89, "", "\n", " [Y] ? ", hold('Y'), 1},
    {"char_blank", VIN_VALUE, "c", 89, "", " x\n", " [Y] ? ", hold(' '), 1},
    // Only the first 39 characters of an answer count. A number that goes on past them
    // is refused, as cutting it would give another number:
    {"digits_past_39", VIN_NOVALUE, "lf", 0.75, "", std::string(39, '1') + "999\n", " [0.75] ? ",
     hold(0.75), 8},
    {"exponent_past_39", VIN_NOVALUE, "lf", 0.75, "", "0.500000000000000000000000000000000001e5\n",
     " [0.75] ? ", hold(0.75), 8},
    {"integer_digits_past_39", VIN_NOVALUE, "d", 7, "", std::string(38, '0') + "12\n", " [7] ? ",
     hold(std::int16_t{7}), 2},
    {"blanks_push_it_past_39", VIN_NOVALUE, "d", 7, "", std::string(38, ' ') + "12\n", " [7] ? ",
     hold(std::int16_t{7}), 2},
    // the exponent's sign and digit lie at the 40th and 41st characters
    {"exponent_sign_past_39", VIN_NOVALUE, "lf", 0.75, "", std::string(36, ' ') + "1.5e+5\n",
     " [0.75] ? ", hold(0.75), 8},
    // refused before it becomes a float, so it cannot overflow
    {"float_beyond_range_past_39", VIN_NOVALUE, "f", 1, "", std::string(36, ' ') + "1e39\n",
     " [1] ? ", hold(1.0f), 4},
    // A number that ends within them is read as typed, the rest ignored:
    {"number_ends_early", VIN_VALUE, "lf", 0.75, "", "2.5" + std::string(40, ' ') + "x\n",
     " [0.75] ? ", hold(2.5), 8},
    {"number_ends_at_39", VIN_VALUE, "lf", 0.75, "",
     std::string(36, ' ') + "1.5e+x" + std::string(9, '9') + "\n", " [0.75] ? ", hold(1.5), 8},
    {"integer_ends_at_39", VIN_VALUE, "d", 7, "", std::string(37, '0') + "12 and more\n", " [7] ? ",
     hold(std::int16_t{12}), 2},
    {"char_of_a_long_line", VIN_VALUE, "c", 89, "", std::string(80, 'x') + "\n", " [Y] ? ",
     hold('x'), 1},
};

// Adds nothing to the GoogleTest base; it gives both tables one suite name to be instantiated
// under.
class vin_kinds : public testing::TestWithParam<vin_case> {};

// The variable is filled with a known byte first, then vin runs once, and the result, output,
// stored bytes and untouched rest are checked in turn.
TEST_P(vin_kinds, prompt_and_stored_value) {
    const vin_case& c = GetParam();
    held var;
    // 0x55 marks bytes vin has not written. Without the fill the overrun check at the end would
    // compare indeterminate bytes.
    std::memset(var.bytes, 0x55, sizeof var.bytes);
    console_capture console(c.answer);
    // The cast to void pointer selects the untyped call, which has no variable type to check
    // against the code.
    EXPECT_EQ(c.result, vin("Q", static_cast<void*>(var.bytes), c.fmt, c.def, c.unit));
    EXPECT_EQ(std::string("Q") + c.prompt, console.out());
    EXPECT_EQ(0, std::memcmp(var.bytes, c.stored.bytes, c.size));
    // For a char this checks every byte from index 1 on. ASSERT stops at the first bad byte, so an
    // overrun is reported once.
    for (std::size_t i = c.size; i < sizeof var.bytes; ++i)
        ASSERT_EQ(0x55, var.bytes[i]) << "written beyond the variable at " << i;
}

// The prefix must differ from the other instantiation of vin_kinds; both tables hold a case named
// uint_minus_one.
INSTANTIATE_TEST_SUITE_P(table, vin_kinds, testing::ValuesIn(VIN_CASES), CASE_NAME);

// An integer answer is judged on its exact value, after the blanks, the sign and leading
// zeros: inside its kind's range it is stored, outside it yields no value and the
// default (7) is stored, as for an answer that is not a number.
const vin_case VIN_RANGES[] = {
    {"int_top", VIN_VALUE, "d", 7, "", "32767\n", " [7] ? ", hold(std::int16_t{32767}), 2},
    {"int_bottom", VIN_VALUE, "d", 7, "", "-32768\n", " [7] ? ", hold(std::int16_t{-32768}), 2},
    {"int_minus_zero", VIN_VALUE, "d", 7, "", "-0\n", " [7] ? ", hold(std::int16_t{0}), 2},
    {"int_plus", VIN_VALUE, "d", 7, "", "+5\n", " [7] ? ", hold(std::int16_t{5}), 2},
    {"int_leading_zeros", VIN_VALUE, "d", 7, "", " " + std::string(30, '0') + "32767\n", " [7] ? ",
     hold(std::int16_t{32767}), 2},
    {"int_above", VIN_RANGE, "d", 7, "", "40000\n", " [7] ? ", hold(std::int16_t{7}), 2},
    {"int_below", VIN_RANGE, "d", 7, "", "-40000\n", " [7] ? ", hold(std::int16_t{7}), 2},
    {"int_one_above", VIN_RANGE, "i", 7, "", "32768\n", " [7] ? ", hold(std::int16_t{7}), 2},
    {"int_one_below_after_zeros", VIN_RANGE, "d", 7, "", "-" + std::string(30, '0') + "32769\n",
     " [7] ? ", hold(std::int16_t{7}), 2},
    {"short_bottom", VIN_VALUE, "hd", 7, "", "-32768\n", " [7] ? ", hold(std::int16_t{-32768}), 2},
    {"short_above", VIN_RANGE, "hd", 7, "", "32768\n", " [7] ? ", hold(std::int16_t{7}), 2},
    {"uint_top", VIN_VALUE, "u", 7, "", "65535\n", " [7] ? ", hold(std::uint16_t{65535}), 2},
    {"uint_minus_zero", VIN_VALUE, "u", 7, "", "-0\n", " [7] ? ", hold(std::uint16_t{0}), 2},
    {"uint_minus_one", VIN_RANGE, "u", 7, "", "-1\n", " [7] ? ", hold(std::uint16_t{7}), 2},
    {"uint_above", VIN_RANGE, "u", 7, "", "70000\n", " [7] ? ", hold(std::uint16_t{7}), 2},
    {"uint_one_above", VIN_RANGE, "u", 7, "", "65536\n", " [7] ? ", hold(std::uint16_t{7}), 2},
    {"ushort_minus", VIN_RANGE, "hu", 7, "", "-5\n", " [7] ? ", hold(std::uint16_t{7}), 2},
    {"long_top", VIN_VALUE, "ld", 7, "", "2147483647\n", " [7] ? ", hold(std::int32_t{2147483647}),
     4},
    {"long_above", VIN_RANGE, "ld", 7, "", "2147483648\n", " [7] ? ", hold(std::int32_t{7}), 4},
    {"long_below", VIN_RANGE, "ld", 7, "", "-2147483649\n", " [7] ? ", hold(std::int32_t{7}), 4},
    {"ulong_top", VIN_VALUE, "lu", 7, "", "4294967295\n", " [7] ? ",
     hold(std::uint32_t{4294967295u}), 4},
    {"ulong_above", VIN_RANGE, "lu", 7, "", "4294967296\n", " [7] ? ", hold(std::uint32_t{7}), 4},
    {"ulong_far_above", VIN_RANGE, "lu", 7, "", "99999999999999999999999\n", " [7] ? ",
     hold(std::uint32_t{7}), 4},
    {"ulong_minus", VIN_RANGE, "lu", 7, "", "-1\n", " [7] ? ", hold(std::uint32_t{7}), 4},
    // the other kinds keep their rules: a char takes the first character, a double
    // reads 1e999 as an infinity
    {"char_of_a_number", VIN_VALUE, "c", 89, "", "40000\n", " [Y] ? ", hold('4'), 1},
    {"double_beyond", VIN_VALUE, "lf", 7, "", "1e999\n", " [7] ? ", hold(HUGE_VAL), 8},
};

// Runs the range rows through the same test body, so they get the same prompt and overrun checks.
INSTANTIATE_TEST_SUITE_P(range, vin_kinds, testing::ValuesIn(VIN_RANGES), CASE_NAME);

// For a text the variable's own content is the default: neither the number 5 nor the unit appears
// in the prompt, and an empty answer leaves the text as it was.
TEST(vin, text_kind_shows_and_replaces_the_text) {
    char var[40] = "old text";
    {
        console_capture console("\n");
        EXPECT_EQ(VIN_EMPTY, vin("Name", var, "s", 5, "unused"));
        EXPECT_EQ("Name [old text] ? ", console.out());
        EXPECT_STREQ("old text", var);
        // The single line was taken by the call before, so this one meets the end of input and
        // keeps the text too.
        EXPECT_EQ(VIN_END, vin("Name", var, "s", 5, "unused"));
        EXPECT_STREQ("old text", var);
    }
    {
        // Only the line end is dropped; the blanks on both sides belong to the text.
        console_capture console("  new one  \r\n");
        EXPECT_EQ(VIN_VALUE, vin("Name", var, "s", 5, "unused"));
        EXPECT_STREQ("  new one  ", var);
    }
    {
        // Of the 100 characters 39 are stored, which with the terminator fill var exactly. The
        // other 61 must be thrown away with the line, or the second prompt would read them instead
        // of "next".
        std::string line(100, 'z');
        console_capture console(line + "\nnext\n");
        vin("Name", var, "s", 5, "");
        EXPECT_EQ(std::string(39, 'z'), var);
        char rest[40] = "";
        vin("Again", rest, "s", 5, "");
        EXPECT_STREQ("next", rest);
    }
}

// The label and the opening bracket are already out when the code is refused, so both error lines
// follow "Q [".
TEST(vin, bad_format_reads_nothing_and_keeps_the_variable) {
    double var = 7;
    console_capture console("2\n");
    EXPECT_EQ(VIN_ERROR, vin("Q", &var, "q", 1, "in"));
    EXPECT_EQ("Q [cf ERROR\r\nVIN ERROR\r\n", console.out());
    EXPECT_EQ(7, var);
    vin("Q", &var, "lf", 1, "in");  // the answer is still there for the next prompt
    EXPECT_EQ(2, var);
}

TEST(vin, labels_of_any_length_are_written_whole) {
    // A fresh capture for each length, so the comparison covers one prompt from its first
    // character to its last.
    for (std::size_t n : {61u, 62u, 63u, 200u}) {
        std::string label(n, 'L');
        double var = 0;
        console_capture console("\n");
        vin(label.c_str(), &var, "lf", 1, "in");
        EXPECT_EQ(label + " [1 in] ? ", console.out()) << n;
    }
}

TEST(vin, null_texts_and_variable) {
    double var = 7;
    {
        // Two answers for four calls: the two refused calls in between read nothing, so the last
        // one gets the 3.
        console_capture console("2\n3\n");
        vin(nullptr, &var, "lf", 1, nullptr);  // empty label and unit
        EXPECT_EQ(" [1] ? ", console.out());
        EXPECT_EQ(2, var);
        EXPECT_EQ(VIN_ERROR, vin("Q", &var, nullptr, 1, "in"));  // a bad format code: nothing read
        EXPECT_EQ(VIN_ERROR, vin("Q", nullptr, "lf", 1, "in"));  // no variable: nothing read
        // The capture accumulates, so the first prompt is here again. A bad code reports two
        // lines, a null variable only VIN ERROR.
        EXPECT_EQ(" [1] ? Q [cf ERROR\r\nVIN ERROR\r\nQ [VIN ERROR\r\n", console.out());
        vin("Q", &var, "lf", 1, "in");
        EXPECT_EQ(3, var);
    }
    {
        console_capture console("\n");
        char text[40] = "old";
        vin(nullptr, text, "s", 0, nullptr);
        EXPECT_EQ(" [old] ? ", console.out());
    }
}

// The loop of a program that asks until the input ends, as vin(3) shows it.
TEST(vin, a_loop_ends_with_the_input) {
    // Gives 1, then the default 10 for the empty line, 10 again for x, and 4 from a line cut by
    // the end of input; the fifth call returns VIN_END.
    console_capture console("1\n\nx\n4");
    double sum = 0, v;
    int asked = 0;
    // Only VIN_END ends the loop. That call stores the default in v as well, so v must not be
    // added after the loop; the sum stays 25.
    while (vin("V", &v, "lf", 10, "") != VIN_END) {
        sum += v;
        ++asked;
    }
    EXPECT_EQ(4, asked);
    EXPECT_EQ(1 + 10 + 10 + 4, sum);
}

// The 5 has no line end yet counts as an answer. The second prompt is still written in full
// although nothing is left to read.
TEST(vin, after_end_of_input_every_prompt_takes_its_default) {
    double a = 0, b = 0;
    console_capture console("5");
    vin("A", &a, "lf", 1, "");
    vin("B", &b, "lf", 2, "");
    EXPECT_EQ(5, a);
    EXPECT_EQ(2, b);
    EXPECT_EQ("A [1] ? B [2] ? ", console.out());
}

struct vin_stop_case {
    const char* name;
    const char* fmt;
    double def;
    const char* answer;
    // Both the expected status of the child and the key from which stop_report makes the expected
    // error text.
    int status;
};

void PrintTo(const vin_stop_case& c, std::ostream* os) {
    *os << c.name;
}

// 1e39 lies above the largest float, about 3.4e38, whether it comes as answer or default. An
// integer default stops only beyond 64 bits: 1e19 exceeds about 9.2e18, while 40000.7 under "d"
// merely wraps.
const vin_stop_case VIN_STOPS[] = {
    {"float_answer_beyond_range", "f", 1, "1e39\n", 132},
    {"float_default_beyond_range", "f", 1e39, "\n", 132},
    {"int_default_beyond_int64", "d", 1e19, "\n", 129},
    {"long_default_infinite", "ld", HUGE_VAL, "\n", 129},
};

class vin_stop : public testing::TestWithParam<vin_stop_case> {};

TEST_P(vin_stop, ends_with_the_floating_point_stop) {
    const vin_stop_case& c = GetParam();
    // The stop ends the process that calls vin, so the call is made in a child and the test itself
    // survives to check it.
    child_result r = run_child(
        [&c] {
            // Room for the widest kind in the table, 4 bytes; its content is never looked at.
            unsigned char var[8];
            vin("Q", static_cast<void*>(var), c.fmt, c.def, "");
        },
        c.answer);
    EXPECT_EQ(c.status, r.status);
    // Position 0 means that the output starts with the prompt, so it was not lost in a buffer when
    // the program ended.
    EXPECT_EQ(0u, r.out.find("Q ["));  // written out before the stop
    EXPECT_EQ(stop_report(c.status), r.err);
}

INSTANTIATE_TEST_SUITE_P(table, vin_stop, testing::ValuesIn(VIN_STOPS), CASE_NAME);

}  // namespace
