#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "prompt/prompt.h"
#include "tests/support/child.h"

namespace {

// How the typed calls see an argument: only void pointers (and null) are raw storage, a
// char array is a text, a char pointer a char that may begin a text, and every other
// type that no kind uses is refused (the compile-time refusals are in typed_refusals.sh).
static_assert(prompt_detail::is_raw<void*>() && prompt_detail::is_raw<const void*&>());
static_assert(prompt_detail::is_raw<std::nullptr_t>() && !prompt_detail::is_raw<unsigned char*>());
static_assert(prompt_detail::type_of<char (&)[40]>() == PROMPT_VT_TEXT);
static_assert(prompt_detail::type_of<const char (&)[6]>() == PROMPT_VT_TEXT);
static_assert(prompt_detail::type_of<const char*>() == PROMPT_VT_CHAR);
static_assert(prompt_detail::type_of<int*>() == PROMPT_VT_I32);  // a 32-bit int is a long here
static_assert(prompt_detail::type_of<long*>() == PROMPT_VT_OTHER);
static_assert(prompt_detail::type_of<std::uint8_t*>() == PROMPT_VT_OTHER);
static_assert(prompt_detail::type_of<std::byte*>() == PROMPT_VT_OTHER);
static_assert(prompt_detail::type_of<bool*>() == PROMPT_VT_OTHER);
static_assert(prompt_detail::type_of<volatile double*>() == PROMPT_VT_OTHER);
static_assert(prompt_detail::type_of<char (*)[40]>() == PROMPT_VT_OTHER);
enum class mode { OFF, ON };
struct one_char {
    char c;
};
static_assert(prompt_detail::type_of<mode*>() == PROMPT_VT_OTHER &&
              !prompt_detail::is_raw<mode*>());
static_assert(prompt_detail::type_of<one_char*>() == PROMPT_VT_OTHER);

constexpr unsigned char GUARD = 0x5A;

// A variable with guard bytes right after it, all bytes GUARD to begin with.
template <typename T>
struct guarded {
    T var;
    unsigned char guard[16];
};

template <typename T>
guarded<T> fresh() {
    guarded<T> g;
    std::memset(&g, GUARD, sizeof g);
    if constexpr (std::is_array_v<T>) std::strcpy(g.var, "old");  // fits the char[8] too
    return g;
}

// The argument a caller passes for the variable: the array itself, or the address.
template <typename T>
decltype(auto) arg(guarded<T>& g) {
    if constexpr (std::is_array_v<T>)
        return (g.var);
    else
        return &g.var;
}

template <typename T>
bool guard_intact(const guarded<T>& g) {
    for (unsigned char b : g.guard)
        if (b != GUARD) return false;
    return true;
}

// A typed vin under fmt refuses the variable: "VIN ERROR" after the head, no "cf ERROR",
// nothing read (the next prompt gets the answer) and not one byte of the variable or
// its guard touched.
template <typename T>
void expect_vin_refused(const char* fmt) {
    SCOPED_TRACE(fmt);
    guarded<T> g = fresh<T>();
    guarded<T> before = g;
    console_capture console("2.5\n");
    vin("Q", arg(g), fmt, 1, "u");
    EXPECT_EQ("Q [VIN ERROR\r\n", console.out());
    EXPECT_EQ(0, std::memcmp(&g, &before, sizeof g));
    double next = 0;
    vin("", &next, "lf", 1, "");
    EXPECT_EQ(2.5, next);
}

template <typename T>
void expect_vpr_refused(const char* fmt) {
    SCOPED_TRACE(fmt);
    guarded<T> g = fresh<T>();
    console_capture console;
    vpr("V", arg(g), fmt);
    EXPECT_EQ("vpr ERROR\r\n", console.out());
}

TEST(typed, vpru_takes_what_vpr_takes) {
    std::int16_t k = 12;
    const char* wide = "ld\n";  // checked when the call runs
    console_capture console;
    vpru("K", &k, "d\n", "pcs");  // the unit's letters do not reach the classification
    vpru("K", &k, wide, "pcs");   // refused: a 16-bit variable under a long code
    vpru("K", static_cast<const void*>(&k), "d", "");
    prompt_c::vpru("K", &k, "d", "mm");
    EXPECT_EQ("K = 12 pcs\r\nvpr ERROR\r\nK = 12K = 12 mm", console.out());
}

TEST(typed, a_unit_in_the_format_code_changes_the_kind) {
    expect_vin_refused<double>("lf ms");  // the s makes it a text code
    expect_vin_refused<double>("lf cm");  // the c makes it a char code
    expect_vpr_refused<double>("%le%s");
    expect_vpr_refused<double>("lf cm");
}

TEST(typed, a_variable_of_another_width_or_kind_is_refused) {
    expect_vin_refused<int>("d");  // int is 32 bits here, "d" names 16
    expect_vin_refused<std::int16_t>("ld");
    expect_vin_refused<std::int16_t>("u");
    expect_vin_refused<std::uint32_t>("ld");
    expect_vin_refused<float>("lf");
    expect_vin_refused<double>("f");
    expect_vin_refused<char>("d");
    expect_vin_refused<char[39]>("s");  // no room for 39 characters and the terminator
    expect_vpr_refused<int>("d");
    expect_vpr_refused<float>("lf");
    expect_vpr_refused<std::uint16_t>("lu");
    expect_vpr_refused<char[8]>("lf");  // a text is no double
}

// A char pointer under a text code: vpr shows the terminated text behind it (a char
// array, a literal, a string's text), vin refuses it, as a pointer says nothing of the
// room behind it. Under a char code it points to the char.
TEST(typed, a_char_pointer_is_a_text_for_vpr_only) {
    std::string held = "brass";
    char room[64] = "steel";
    char* in_room = room;
    const char* literal = "bronze";
    struct {
        const char* label;
        const char* text;
        const char* fmt;
        const char* want;
    } const shows[] = {
        {"Name", held.c_str(), "s\n", "Name = brass\r\n"},
        {"Other", literal, "s", "Other = bronze"},
        {"", in_room, "%-7s|", "steel  |"},
        {"First", literal, "c", "First = b"},
        {"Real", literal, "lf", "vpr ERROR\r\n"},
    };
    for (const auto& c : shows) {
        console_capture console;
        vpr(c.label, c.text, c.fmt);
        EXPECT_EQ(c.want, console.out()) << c.fmt;
    }
    const char* text_code = "s";
    console_capture console("new\n");
    vin("Q", in_room, text_code, 0, "");
    EXPECT_EQ("Q [VIN ERROR\r\n", console.out());
    EXPECT_STREQ("steel", room);
    vin("C", in_room, "c", 0, "");
    EXPECT_EQ('n', room[0]);
}

TEST(typed, a_text_must_hold_its_terminator) {
    guarded<char[40]> g;
    std::memset(&g, 'x', sizeof g);
    {
        console_capture console("new\n");
        vin("Q", g.var, "s", 0, "");
        EXPECT_EQ("Q [VIN ERROR\r\n", console.out());
    }
    {
        console_capture console;
        vpr("V", g.var, "s");
        EXPECT_EQ("vpr ERROR\r\n", console.out());
    }
    g.var[39] = 0;
    console_capture console;
    vpr("", g.var, "s");
    EXPECT_EQ(std::string(39, 'x'), console.out());
}

TEST(typed, null_variable_and_format_code) {
    console_capture console("2\n");
    double* none = nullptr;
    double d = 7;
    vin("Q", none, "lf", 1, "");
    vin("Q", &d, nullptr, 1, "");  // a bad format code, as from the untyped call
    vpr("V", none, "lf");
    vpr("V", &d, nullptr);
    vpr(nullptr, &d, "lf");  // an empty label
    EXPECT_EQ(NDEC_MAX, ndec(none, "lf"));
    EXPECT_EQ("Q [VIN ERROR\r\nQ [cf ERROR\r\nVIN ERROR\r\nvpr ERROR\r\ncf ERROR\r\nvpr ERROR\r\n7",
              console.out());
    EXPECT_EQ(7, d);
}

// A matching typed call writes and stores exactly what the untyped call does, and not a
// byte beyond the variable.
template <typename T>
void expect_vin_same(const char* fmt, double def, const char* answer) {
    SCOPED_TRACE(fmt);
    guarded<T> typed = fresh<T>();
    guarded<T> untyped = fresh<T>();
    std::string typed_out, untyped_out;
    {
        console_capture console(answer);
        vin("Q", arg(typed), fmt, def, "u");
        typed_out = console.out();
    }
    {
        console_capture console(answer);
        vin("Q", static_cast<void*>(&untyped.var), fmt, def, "u");
        untyped_out = console.out();
    }
    EXPECT_EQ(untyped_out, typed_out);
    EXPECT_EQ(std::string::npos, typed_out.find("ERROR"));
    EXPECT_EQ(0, std::memcmp(&typed, &untyped, sizeof typed));
    EXPECT_TRUE(guard_intact(typed));
}

template <typename T>
void expect_vpr_same(const char* fmt, T value) {
    SCOPED_TRACE(fmt);
    std::string typed_out, untyped_out;
    {
        console_capture console;
        vpr("V", &value, fmt);
        typed_out = console.out();
    }
    {
        console_capture console;
        vpr("V", static_cast<const void*>(&value), fmt);
        untyped_out = console.out();
    }
    EXPECT_EQ(untyped_out, typed_out);
    EXPECT_EQ(std::string::npos, typed_out.find("ERROR"));
}

TEST(typed, matching_calls_of_every_kind_are_the_untyped_ones) {
    expect_vin_same<char>("c", 89, "x\n");
    expect_vin_same<char[40]>("c", 89, "x\n");  // an array holds a char in its first
    expect_vin_same<char[40]>("s", 0, "new text\n");
    expect_vin_same<char[64]>("s", 0, "new text\n");
    expect_vin_same<std::int16_t>("hd", -5, "-7\n");
    expect_vin_same<std::uint16_t>("hu", 5, "40000\n");
    expect_vin_same<std::int16_t>("d", 1234.9, "\n");
    expect_vin_same<std::uint16_t>("u", -1, "12\n");
    expect_vin_same<int>("ld", -1234567, "-2147483648\n");  // a 32-bit int is a long
    expect_vin_same<std::uint32_t>("lu", 4e9, "\n");
    expect_vin_same<float>("f", 0.1, "2.5e1\n");
    expect_vin_same<double>("lf", 0.75, "2.5 in\n");
    expect_vin_same<double>("%.3le", 0.75, "abc\n");
    expect_vin_same<double>("lg deg", 1e-7, "\n");

    expect_vpr_same<char>("c", 'A');
    expect_vpr_same<std::int16_t>("hd", -5);
    expect_vpr_same<std::uint16_t>("hu", 200);
    expect_vpr_same<std::int16_t>("d\n", 12345);
    expect_vpr_same<std::uint16_t>("u", 65535);
    expect_vpr_same<std::int32_t>("ld", -1234567);
    expect_vpr_same<std::uint32_t>("lu", 4000000000u);
    expect_vpr_same<float>("f", 0.1f);
    expect_vpr_same<double>("le", 1234.5);
    expect_vpr_same<double>("%.4lf", 0.75);
    std::string out;
    {
        console_capture console;
        vpr("V", "hello", "s");  // any terminated char array shows as a text
        out = console.out();
    }
    EXPECT_EQ("V = hello", out);
}

TEST(typed, a_bad_format_code_is_reported_once) {
    double d = 7;
    console_capture console("2\n");
    vin("Q", &d, "q", 1, "");
    vpr("V", &d, "h");
    EXPECT_EQ(NDEC_MAX, ndec(&d, "q"));
    EXPECT_EQ("Q [cf ERROR\r\nVIN ERROR\r\ncf ERROR\r\nvpr ERROR\r\ncf ERROR\r\n", console.out());
}

TEST(typed, ndec_takes_a_float_or_a_double_of_its_kind) {
    float f = 0.1f;
    double d = 0.75;
    std::int16_t i = 5;
    // Codes held in variables: a literal of another kind does not compile.
    const char* f_code = "f";
    const char* lf_code = "lf";
    const char* d_code = "d";
    const char* hf_code = "hf";
    console_capture console;
    EXPECT_EQ(ndec(static_cast<const void*>(&f), "f"), ndec(&f, "f"));
    EXPECT_EQ(ndec(static_cast<const void*>(&d), "lf"), ndec(&d, "lf"));
    EXPECT_EQ(2, ndec(&d, "lf"));
    EXPECT_EQ(NDEC_MAX, ndec(&d, f_code));
    EXPECT_EQ(NDEC_MAX, ndec(&f, lf_code));
    EXPECT_EQ(NDEC_MAX, ndec(&i, d_code));
    EXPECT_EQ(NDEC_MAX, ndec(&d, hf_code));  // a real letter, but a long code
    EXPECT_EQ("", console.out());
}

}  // namespace
