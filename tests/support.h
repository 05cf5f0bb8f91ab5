// Helpers shared by the test suites: a value held as the caller of vpr or vin holds it,
// the report of the floating-point stop, and readable names for parameterised cases.
#pragma once

#include <cstring>
#include <string>

// Room for a value of any kind, or a text of up to 47 characters; the bytes the value
// does not take hold HELD_FILL, so that a write or a read beyond the value shows.
constexpr unsigned char HELD_FILL = 0xAA;

struct held {
    alignas(8) unsigned char bytes[48];
};

template <typename T>
held hold(T v) {
    static_assert(sizeof v <= sizeof(held::bytes));
    held h;
    std::memset(h.bytes, HELD_FILL, sizeof h.bytes);
    std::memcpy(h.bytes, &v, sizeof v);
    return h;
}

// A terminated text, cut to what the holder takes.
inline held hold_text(const char* s) {
    held h;
    std::memset(h.bytes, HELD_FILL, sizeof h.bytes);
    std::size_t n = std::strlen(s);
    if (n > sizeof h.bytes - 1) n = sizeof h.bytes - 1;
    std::memcpy(h.bytes, s, n);
    h.bytes[n] = 0;
    return h;
}

// What the floating-point stop writes to standard error for the exit status 129, 131 or
// 132.
inline std::string stop_report(int status) {
    const char* kind = status == 129   ? "01: MATH\r\n- floating-point error: invalid\r\n"
                       : status == 131 ? "03: MATH\r\n- floating-point error: divide by 0\r\n"
                                       : "04: MATH\r\n- floating-point error: overflow\r\n";
    return std::string("\r\nrun-time error M61") + kind;
}

// Names the cases of INSTANTIATE_TEST_SUITE_P by their name field.
constexpr auto CASE_NAME = [](const auto& info) { return std::string(info.param.name); };
