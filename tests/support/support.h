// Helpers shared by the test suites: a value held as the caller of vpr or vin holds it,
// the report of the floating-point stop, readable names for parameterised cases, and the
// rounds and random numbers of the property tests.
#pragma once

#include <cstdint>
#include <cstdlib>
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

// The rounds of a property test; SINEBAR_LONG set asks for the long run, a hundred times
// as many.
inline std::uint64_t rounds(std::uint64_t normal) {
    return std::getenv("SINEBAR_LONG") ? 100 * normal : normal;
}

// The next number of a xorshift generator whose state is *x (not zero).
inline std::uint64_t next(std::uint64_t* x) {
    *x ^= *x << 13;
    *x ^= *x >> 7;
    *x ^= *x << 17;
    return *x;
}

// Standard error of a program that died by a signal. Under an emulator (qemu-user, in the
// cross builds) the emulator adds a line of its own, "qemu: uncaught target signal 8
// (Floating point exception) - core dumped", that the program never wrote: taken off.
inline std::string own_err(std::string err) {
#ifdef SINEBAR_EMULATED
    const std::string mark = "qemu: uncaught target signal ";
    std::size_t at = err.rfind(mark);
    if (at != std::string::npos && err.find('\n', at) == err.size() - 1) err.erase(at);
#endif
    return err;
}
