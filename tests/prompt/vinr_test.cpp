#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "prompt/prompt.h"
#include "tests/support/child.h"
#include "tests/support/support.h"

namespace {

// lo above hi: the kind's range alone
constexpr double OFF_LO = 1, OFF_HI = 0;

struct vinr_case {
    const char* name;
    const char* fmt;
    double def;
    const char* unit;
    double lo, hi;
    std::string answers;  // standard input: the answer lines, refused ones first
    int result;
    held stored;
    std::size_t size;    // bytes of the kind
    int refusals;        // how many answers were refused
    std::string want;    // the refusal line, without its line end
    const char* prompt;  // what each prompt writes after the label
};

void PrintTo(const vinr_case& c, std::ostream* os) {
    *os << c.name;
}

const std::string IN = "  a number from 0 to 10 in";
const std::string NUMBER = "  a number";
const std::string INT = "  a whole number from -32,768 to 32,767";

const vinr_case VINR_CASES[] = {
    // the limits, inclusive, and what is not a number
    {"within", "lf", 0.75, "in", 0, 10, "2\n", VIN_VALUE, hold(2.0), 8, 0, IN, " [0.75 in] ? "},
    {"at_the_limits", "lf", 0.75, "in", 0, 10, "11\n-1\n-0\n", VIN_VALUE, hold(-0.0), 8, 2, IN,
     " [0.75 in] ? "},
    {"not_a_number", "lf", 0.75, "in", 0, 10, "abc\n-\n2\n", VIN_VALUE, hold(2.0), 8, 2, IN,
     " [0.75 in] ? "},
    {"empty_takes_the_default", "lf", 99, "in", 0, 10, "   \n", VIN_EMPTY, hold(99.0), 8, 0, IN,
     " [99 in] ? "},
    {"end_of_input", "lf", 0.75, "in", 0, 10, "", VIN_END, hold(0.75), 8, 0, IN, " [0.75 in] ? "},
    {"end_while_asking_again", "lf", 0.75, "in", 0, 10, "abc\n12", VIN_END, hold(0.75), 8, 2, IN,
     " [0.75 in] ? "},
    // the unit, with or without a blank, and nothing else behind the number
    {"unit_behind", "lf", 0.75, "in", 0, 10, "2 in\n", VIN_VALUE, hold(2.0), 8, 0, IN,
     " [0.75 in] ? "},
    {"unit_close", "lf", 0.75, "in", 0, 10, " 2in \n", VIN_VALUE, hold(2.0), 8, 0, IN,
     " [0.75 in] ? "},
    {"other_text", "lf", 0.75, "in", 0, 10, "2 mm\n2 inches\n2 in in\n3\n", VIN_VALUE, hold(3.0), 8,
     3, IN, " [0.75 in] ? "},
    {"no_unit_no_text", "lf", 1, "", OFF_LO, OFF_HI, "2 in\n2\n", VIN_VALUE, hold(2.0), 8, 1,
     NUMBER, " [1] ? "},
    // beyond the type's range: refused, never stored
    {"double_infinite", "lf", 1, "", OFF_LO, OFF_HI, "1e999\n-1e999\n\n", VIN_EMPTY, hold(1.0), 8,
     2, NUMBER, " [1] ? "},
    {"float_beyond", "f", 1, "", OFF_LO, OFF_HI, "1e39\n3.4028236e38\n3.4028235e38\n", VIN_VALUE,
     hold(3.4028235e38f), 4, 2, NUMBER, " [1] ? "},
    // a float's limits as floats: 0.1 is within hi = 0.1, the next float above it is not
    {"float_at_its_limit", "f", 0, "s", 0, 0.1, "0.10000001\n0.1\n", VIN_VALUE, hold(0.1f), 4, 1,
     "  a number from 0 to 0.1 s", " [0 s] ? "},
    // digits as the display groups them
    {"grouped", "lf", 1, "", OFF_LO, OFF_HI, "12,000\n", VIN_VALUE, hold(12000.0), 8, 0, NUMBER,
     " [1] ? "},
    {"grouped_decimals", "lf", 1, "", OFF_LO, OFF_HI, "-1,234,567.5\n", VIN_VALUE, hold(-1234567.5),
     8, 0, NUMBER, " [1] ? "},
    {"grouped_wrongly", "lf", 1, "", OFF_LO, OFF_HI, "1,2345\n12,00\n,123\n1,234,\n1.234,5\n\n",
     VIN_EMPTY, hold(1.0), 8, 5, NUMBER, " [1] ? "},
    // the engineering form, at most one blank before its letter
    {"engineering", "lf", 1, "", OFF_LO, OFF_HI, "12.5 E-3\n", VIN_VALUE, hold(12.5e-3), 8, 0,
     NUMBER, " [1] ? "},
    {"engineering_close", "lf", 1, "", OFF_LO, OFF_HI, "12.5E-3\n", VIN_VALUE, hold(12.5e-3), 8, 0,
     NUMBER, " [1] ? "},
    {"engineering_grouped", "lf", 1, "", OFF_LO, OFF_HI, "1,000 E3\n", VIN_VALUE, hold(1e6), 8, 0,
     NUMBER, " [1] ? "},
    {"engineering_two_blanks", "lf", 1, "", OFF_LO, OFF_HI, "12.5  E-3\n12.5 E\n\n", VIN_EMPTY,
     hold(1.0), 8, 2, NUMBER, " [1] ? "},
    {"unit_like_an_exponent", "lf", 1, "eV", OFF_LO, OFF_HI, "5 eV\n", VIN_VALUE, hold(5.0), 8, 0,
     "  a number eV", " [1 eV] ? "},
    // the shop's fractions: the exact quotient, rounded once
    {"fraction", "lf", 1, "in", OFF_LO, OFF_HI, "3/8 in\n", VIN_VALUE, hold(0.375), 8, 0,
     "  a number in", " [1 in] ? "},
    {"whole_and_dash", "lf", 1, "", OFF_LO, OFF_HI, "1-1/2\n", VIN_VALUE, hold(1.5), 8, 0, NUMBER,
     " [1] ? "},
    {"whole_and_blank", "lf", 1, "", OFF_LO, OFF_HI, "-1 1/2\n", VIN_VALUE, hold(-1.5), 8, 0,
     NUMBER, " [1] ? "},
    {"improper", "lf", 1, "", OFF_LO, OFF_HI, "1 5/4\n", VIN_VALUE, hold(2.25), 8, 0, NUMBER,
     " [1] ? "},
    {"third", "lf", 1, "", OFF_LO, OFF_HI, "1/3\n", VIN_VALUE, hold(1.0 / 3), 8, 0, NUMBER,
     " [1] ? "},
    // 2^53 + 1 lies half way between two doubles: the even one; a thousandth more rounds up
    {"tie_to_even", "lf", 1, "", OFF_LO, OFF_HI, "9007199254740993/1\n", VIN_VALUE,
     hold(9007199254740992.0), 8, 0, NUMBER, " [1] ? "},
    {"above_the_tie", "lf", 1, "", OFF_LO, OFF_HI, "9007199254740993 1/1000\n", VIN_VALUE,
     hold(9007199254740994.0), 8, 0, NUMBER, " [1] ? "},
    // (2^64 - 1) * 2 + 1 over 2: a numerator beyond 64 bits
    {"wide_numerator", "lf", 1, "", OFF_LO, OFF_HI, "18446744073709551615 1/2\n", VIN_VALUE,
     hold(18446744073709551616.0), 8, 0, NUMBER, " [1] ? "},
    {"fraction_float", "f", 1, "", OFF_LO, OFF_HI, "1/3\n", VIN_VALUE, hold(1.0f / 3), 4, 0, NUMBER,
     " [1] ? "},
    {"fraction_shapes_refused", "lf", 1, "", OFF_LO, OFF_HI,
     "1/0\n3/\n/8\n1.5/2\n3/-8\n0/8\n1  1/2\n18446744073709551616/2\n\n", VIN_EMPTY, hold(1.0), 8,
     8, NUMBER, " [1] ? "},
    // whole-number kinds: the kind's range, or the whole numbers within the limits
    {"int_kind_range", "d", 7, "", OFF_LO, OFF_HI, "40000\n1.5\n12,000\n", VIN_VALUE,
     hold(std::int16_t{12000}), 2, 2, INT, " [7] ? "},
    {"int_limits_inward", "d", 7, "pcs", 1.5, 10.7, "1\n11\n2\n", VIN_VALUE, hold(std::int16_t{2}),
     2, 2, "  a whole number from 2 to 10 pcs", " [7 pcs] ? "},
    {"int_limits_beyond_the_kind", "ld", 0, "", -1e300, 5e9, "2147483648\n-2147483648\n", VIN_VALUE,
     hold(std::int32_t{INT32_MIN}), 4, 1, "  a whole number from -2,147,483,648 to 2,147,483,647",
     " [0] ? "},
    {"short_ungrouped", "hu", 7, "", OFF_LO, OFF_HI, "-1\n65,535\n", VIN_VALUE,
     hold(std::uint16_t{65535}), 2, 1, "  a whole number from 0 to 65535", " [7] ? "},
    {"whole_engineering", "lu", 0, "", OFF_LO, OFF_HI, "12 E-1\n1/2\n4 E9\n", VIN_VALUE,
     hold(std::uint32_t{4000000000u}), 4, 2, "  a whole number from 0 to 4,294,967,295", " [0] ? "},
    {"whole_engineering_exact", "d", 0, "", OFF_LO, OFF_HI, "1200 E-2\n", VIN_VALUE,
     hold(std::int16_t{12}), 2, 0, INT, " [0] ? "},
    // a char or a text answer required with lo >= 1
    {"char_required", "c", 89, "", 1, 0, "\n\n x\n", VIN_VALUE, hold(' '), 1, 2,
     "  an answer is needed", " [Y] ? "},
    {"char_free", "c", 89, "", 0, 0, "\n", VIN_EMPTY, hold('Y'), 1, 0, "", " [Y] ? "},
    {"char_end", "c", 89, "", 1, 0, "\n", VIN_END, hold('Y'), 1, 1, "  an answer is needed",
     " [Y] ? "},
    // the unit of a refusal line is cut so that the line keeps 79 characters
    {"long_unit_cut", "lf", 0, "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm", -1234567.891,
     9876543210.123, "x\n\n", VIN_EMPTY, hold(0.0), 8, 1,
     "  a number from -1,234,567.891 to 9,876,543,210.123 " + std::string(79 - 52, 'm'),
     " [0 mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm] ? "},
};

class vinr_answers : public testing::TestWithParam<vinr_case> {};

TEST_P(vinr_answers, asks_again_until_an_answer_is_taken) {
    const vinr_case& c = GetParam();
    held var = hold_text("");
    int result;
    std::string out;
    {  // the failures are reported once standard output is back
        console_capture console(c.answers);
        result = vinr("Q", static_cast<void*>(var.bytes), c.fmt, c.def, c.unit, c.lo, c.hi);
        out = console.out();
    }
    EXPECT_EQ(c.result, result);
    std::string ask = std::string("Q") + c.prompt;
    std::string want = ask;
    for (int i = 0; i < c.refusals; ++i)
        want += c.want + "\r\n" + ask;
    EXPECT_EQ(want, out);
    EXPECT_EQ(0, std::memcmp(var.bytes, c.stored.bytes, c.size));
    for (std::size_t i = c.size; i < sizeof var.bytes; ++i)
        ASSERT_EQ(HELD_FILL, var.bytes[i]) << "written beyond the variable at " << i;
}

INSTANTIATE_TEST_SUITE_P(table, vinr_answers, testing::ValuesIn(VINR_CASES), CASE_NAME);

TEST(vinr, text_required_and_kept) {
    char name[PROMPT_TEXT] = "old";
    console_capture console("\n  new  \n\n");
    EXPECT_EQ(VIN_VALUE, vinr("Name", name, "s", 0, "", 1, 0));
    EXPECT_STREQ("  new  ", name);
    EXPECT_EQ(VIN_EMPTY, vinr("Name", name, "s", 0, "", 0, 0));  // not required: kept
    EXPECT_STREQ("  new  ", name);
    EXPECT_EQ(VIN_END, vinr("Name", name, "s", 0, "", 1, 0));
    EXPECT_EQ(
        "Name [old] ?   an answer is needed\r\nName [old] ? Name [  new  ] ? Name [  new  ] ? ",
        console.out());
}

TEST(vinr, typed_calls_and_refusals) {
    std::int16_t n = 0;
    float f = 0;
    console_capture console("12 E3\n");
    EXPECT_EQ(VIN_VALUE, vinr("N", &n, "d", 5, "", 0, 20000));
    EXPECT_EQ(12000, n);
    const char* code = "lf";  // not a literal: refused when the call runs
    EXPECT_EQ(VIN_ERROR, vinr("F", &f, code, 5, "", 0, 1));
    EXPECT_EQ(VIN_ERROR, vinr("Q", static_cast<void*>(&f), "q", 5, "", 0, 1));
    EXPECT_EQ("N [5] ? F [VIN ERROR\r\nQ [cf ERROR\r\nVIN ERROR\r\n", console.out());
    EXPECT_EQ(0, f);
}

}  // namespace
