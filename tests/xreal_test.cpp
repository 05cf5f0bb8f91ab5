#include "runtime/xreal.h"

#include <fenv.h>
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstring>
#include <random>
#include <string>

#include "tests/child.h"
#include "tests/support.h"

namespace {

// The x87 unit computes in the same format: where long double is it, it is the reference.
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
constexpr bool X87 = true;
#else
constexpr bool X87 = false;
#endif

constexpr rt_xreal X_ONE = {1ull << 63, 0x3FFF};
constexpr rt_xreal X_ZERO = {0, 0};
constexpr rt_xreal X_INF = {1ull << 63, 0x7FFF};
constexpr rt_xreal X_MAX = {~0ull, 0x7FFE};
constexpr rt_xreal X_TRUE_MIN = {1, 0};  // the smallest denormal
constexpr rt_xreal X_TINY = {1ull << 63, 16383 - 16000};

bool same(rt_xreal a, rt_xreal b) {
    return a.m == b.m && a.se == b.se;
}

std::string show(rt_xreal x) {
    char s[40];
    std::snprintf(s, sizeof s, "%04x:%016llx", x.se, static_cast<unsigned long long>(x.m));
    return s;
}

enum op { MUL, DIV, ADD, SUB, TODOUBLE, TOFLOAT, MULTODOUBLE, MULTOFLOAT };
const char* const OP_NAME[] = {"*",         "/",        "+",           "-",
                               "to double", "to float", "* to double", "* to float"};
constexpr int OPS = 8;

// The layer's result of op on a and b, as extended bits (a double or a float widened),
// and the kind raised.
rt_xreal layer(op o, rt_xreal a, rt_xreal b, int* kind) {
    switch (o) {
        case MUL:
            return rt_xmulq(a, b, kind);
        case DIV:
            return rt_xdivq(a, b, kind);
        case ADD:
            return rt_xaddq(a, b, kind);
        case SUB:
            return rt_xsubq(a, b, kind);
        case TODOUBLE:
            return rt_xof(rt_xtodoubleq(a, kind));
        case TOFLOAT:
            return rt_xof(static_cast<double>(rt_xtofloatq(a, kind)));
        case MULTODOUBLE:  // a and b are doubles
            return rt_xof(rt_xmuldq(rt_xtodoubleq(a, kind), rt_xtodoubleq(b, kind), kind));
        case MULTOFLOAT:
            return rt_xof(rt_xmulfq(rt_xtodoubleq(a, kind), rt_xtodoubleq(b, kind), kind));
    }
    return X_ZERO;
}

long double tox87(rt_xreal x) {
    long double r = 0;
    std::memcpy(&r, &x.m, 8);
    std::memcpy(reinterpret_cast<char*>(&r) + 8, &x.se, 2);
    return r;
}

rt_xreal fromx87(long double v) {
    rt_xreal x;
    std::memcpy(&x.m, &v, 8);
    std::memcpy(&x.se, reinterpret_cast<char*>(&v) + 8, 2);
    return x;
}

// The same on the x87 unit, its exceptions masked, the first one raised as the kind.
rt_xreal x87(op o, rt_xreal a, rt_xreal b, int* kind) {
    volatile long double va = tox87(a), vb = tox87(b), r = 0;
    volatile double d = 0;
    volatile float f = 0;
    feclearexcept(FE_ALL_EXCEPT);
    switch (o) {
        case MUL:
            r = va * vb;
            break;
        case DIV:
            r = va / vb;
            break;
        case ADD:
            r = va + vb;
            break;
        case SUB:
            r = va - vb;
            break;
        case TODOUBLE:
            d = static_cast<double>(va);
            break;
        case TOFLOAT:
            f = static_cast<float>(va);
            break;
        case MULTODOUBLE:
            d = static_cast<double>(va * vb);
            break;
        case MULTOFLOAT:
            f = static_cast<float>(va * vb);
            break;
    }
    int raised = fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    *kind = raised & FE_INVALID     ? RT_FP_INVALID
            : raised & FE_DIVBYZERO ? RT_FP_ZERODIVIDE
            : raised & FE_OVERFLOW  ? RT_FP_OVERFLOW
                                    : 0;
    // The conversions back through the layer: an x87 conversion of a signalling NaN would
    // raise invalid, and a quiet one it returns unchanged.
    if (o == TODOUBLE || o == MULTODOUBLE) return rt_xof(d);
    if (o == TOFLOAT || o == MULTOFLOAT) return rt_xof(static_cast<double>(f));
    return fromx87(r);
}

// Operands of every class: zeros, infinities, quiet NaNs, denormals, values near the
// ends of the range, doubles, and significands whose low bits make ties of products,
// sums and the rounding to double and float likely.
struct operands {
    std::mt19937_64 rng;

    std::uint64_t significand() {
        std::uint64_t m = rng() | 1ull << 63;
        switch (rng() % 7) {
            case 0:  // short: exact products, ties of sums
                return m & ~0ull << (rng() % 64);
            case 3:  // two bits, far apart: what is shifted out of a sum decides its tie
                return 1ull << 63 | 1ull << (rng() % 63);
            case 1:  // a tie or next to one for the rounding to double
                return (m & ~0x7FFull) | (0x3FF + rng() % 3);
            case 2:  // the same for float
                return (m & ~0xFFFFFFFFFFull) | (0x7FFFFFFFFF + rng() % 3);
            default:
                return m;
        }
    }

    rt_xreal next() {
        std::uint16_t sign = rng() % 2 ? 0x8000 : 0;
        std::uint64_t r = rng() % 32;
        rt_xreal x;
        if (r == 0)
            x = X_ZERO;
        else if (r == 1)
            x = X_INF;
        else if (r == 2)
            x = {(rng() % 2 ? rng() : 0) | 3ull << 62, 0x7FFF};  // a quiet NaN
        else if (r <= 4)
            x = {((rng() >> (rng() % 64)) & ~(1ull << 63)) | 1, 0};  // a denormal
        else if (r <= 6)
            x = {significand(), static_cast<std::uint16_t>(0x7FFE - rng() % 80)};
        else if (r <= 8)
            x = {significand(), static_cast<std::uint16_t>(1 + rng() % 80)};
        else if (r <= 11)
            x = rt_xof(std::bit_cast<double>(rng()));
        else if (r <= 13)  // around the ends of the double and float ranges
            x = {significand(), static_cast<std::uint16_t>(
                                    16383 + (rng() % 2 ? 1 : -1) * (rng() % 2 ? 1023 : 127) +
                                    static_cast<int>(rng() % 140) - 70)};
        else
            x = {significand(),
                 static_cast<std::uint16_t>(16383 + static_cast<int>(rng() % 140) - 70)};
        x.se |= sign;
        return x;
    }
};

TEST(xreal, agrees_with_the_x87_unit_bit_for_bit) {
    if (!X87) GTEST_SKIP() << "long double is not the x87 extended format here: no reference";
    fenv_t env;
    feholdexcept(&env);
    operands gen{std::mt19937_64(20261224)};
    long failures = 0;
    for (int i = 0; i < 500000 && failures < 20; ++i) {
        auto o = static_cast<op>(i % OPS);
        rt_xreal a = gen.next(), b = gen.next();
        if (o == MULTODOUBLE || o == MULTOFLOAT) {  // products of doubles
            int ignored = 0;
            a = rt_xof(rt_xtodoubleq(a, &ignored));
            b = rt_xof(rt_xtodoubleq(b, &ignored));
        }
        int got_kind = 0, want_kind = 0;
        rt_xreal got = layer(o, a, b, &got_kind);
        rt_xreal want = x87(o, a, b, &want_kind);
        if (!same(got, want) || got_kind != want_kind) {
            ++failures;
            ADD_FAILURE() << show(a) << ' ' << OP_NAME[o] << ' ' << show(b) << ": " << show(got)
                          << " kind " << got_kind << ", the x87 " << show(want) << " kind "
                          << want_kind;
        }
    }
    feclearexcept(FE_ALL_EXCEPT);
    fesetenv(&env);
}

// Results that hold on every target: the rounding of an exact result, once, to 64 bits.
TEST(xreal, rounds_once_to_nearest_even) {
    auto x = [](double v) { return rt_xof(v); };
    struct row {
        const char* name;
        rt_xreal got, want;
    } rows[] = {
        // 1 + 2^-64 lies halfway between 1 and the next extended value: the even one, 1.
        {"tie_to_even_down", rt_xadd(X_ONE, x(0x1p-64)), X_ONE},
        {"tie_to_even_up",
         rt_xadd({(1ull << 63) | 1, 0x3FFF}, x(0x1p-64)),
         {(1ull << 63) | 2, 0x3FFF}},
        {"above_tie", rt_xadd(X_ONE, x(0x1.0000000000001p-64)), {(1ull << 63) | 1, 0x3FFF}},
        // What is shifted out of the smaller operand still counts: above the tie, below it.
        {"sum_just_above_tie",
         rt_xadd(X_ONE, {(1ull << 63) | 1, 16383 - 64}),
         {(1ull << 63) | 1, 0x3FFF}},
        {"difference_just_below_tie",
         rt_xsub(X_ONE, {(1ull << 63) | 1, 16383 - 65}),
         {~0ull, 0x3FFE}},
        {"exact_difference", rt_xsub(x(1.0), x(0x1p-64)), {~0ull, 0x3FFE}},
        {"third", rt_xdiv(x(1.0), x(3.0)), {0xAAAAAAAAAAAAAAABull, 0x3FFD}},
        {"product_of_doubles",
         rt_xmul(x(0x1.fffffffffffffp0), x(0x1.fffffffffffffp0)),
         {0xFFFFFFFFFFFFF000ull, 0x4000}},
        // 2^-16000 times a double, in units of the least denormal 2^-16445: 24, 1.5, 2.5.
        {"denormal_product", rt_xmul(X_TINY, x(0x1.8p-441)), {24, 0}},
        {"denormal_tie_up", rt_xmul(X_TINY, x(0x1.8p-445)), {2, 0}},
        {"denormal_tie_down", rt_xmul(X_TINY, x(0x1.4p-444)), {2, 0}},
        {"half_the_least_denormal", rt_xmul(X_TRUE_MIN, x(0.5)), X_ZERO},
        {"above_half_the_least_denormal", rt_xmul(X_TRUE_MIN, x(0.75)), X_TRUE_MIN},
        {"x_minus_x", rt_xsub(x(-2.5), x(-2.5)), X_ZERO},
        {"zero_minus_zero", rt_xsub(x(-0.0), x(0.0)), {0, 0x8000}},
        {"infinity_by_zero", rt_xdiv(X_INF, X_ZERO), X_INF},
    };
    for (const row& r : rows)
        EXPECT_PRED2(same, r.got, r.want)
            << r.name << ": " << show(r.got) << ", want " << show(r.want);
}

// Rounding to 64 bits and then to a double can differ from rounding to a double at once.
TEST(xreal, rounds_to_double_and_float_from_the_extended_value) {
    auto x = [](double v) { return rt_xof(v); };
    struct row {
        const char* name;
        double got, want;
    } rows[] = {
        // 1 + 2^-53 + 2^-70 is 1 + 2^-53 in 64 bits, a tie that goes to 1.
        {"twice_rounded", rt_xtodouble(rt_xadd(rt_xadd(x(1.0), x(0x1p-53)), x(0x1p-70))), 1.0},
        // (2^32 + 1)(2^32 + 2049) = 2^64 + 2050 * 2^32 + 2049 is a tie in 64 bits, whose
        // even side is a tie for the double: to even once more, down both times.
        {"product_twice_rounded", rt_xmuld(0x1.00000001p32, 0x1.00000801p32), 0x1.00000802p64},
        {"product_twice_rounded_in_steps",
         rt_xtodouble(rt_xmul(rt_xof(0x1.00000001p32), rt_xof(0x1.00000801p32))), 0x1.00000802p64},
        {"tie_up_to_even", rt_xtodouble(rt_xadd(x(0x1.0000000000001p0), x(0x1p-53))),
         0x1.0000000000002p0},
        {"largest_double", rt_xtodouble(x(DBL_MAX)), DBL_MAX},
        {"denormal_double", rt_xtodouble(rt_xmul(x(0x1p-1074), x(1.5))), 0x1p-1073},
        {"below_the_doubles", rt_xtodouble(rt_xmul(x(0x1p-1074), x(0.5))), 0.0},
        {"float", rt_xtofloat(rt_xadd(x(1.0), x(0x1p-24))), 1.0},
        {"float_tie_up", rt_xtofloat(rt_xadd(x(0x1.000002p0), x(0x1p-24))), 0x1.000004p0},
        {"denormal_float", rt_xtofloat(x(0x1.8p-149)), 0x1p-148},
    };
    for (const row& r : rows)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(r.want), std::bit_cast<std::uint64_t>(r.got))
            << r.name << ": " << r.got;
}

// Which exception each operation raises, and that the stopping form stops with it.
struct stop_row {
    const char* name;
    op o;
    rt_xreal a, b;
    int kind;
};

void PrintTo(const stop_row& r, std::ostream* os) {
    *os << r.name;
}

constexpr rt_xreal X_TWO = {1ull << 63, 0x4000};
constexpr rt_xreal X_NAN = {3ull << 62, 0x7FFF};
constexpr rt_xreal X_NEGINF = {1ull << 63, 0xFFFF};
constexpr rt_xreal X_MAX_DOUBLE = {0xFFFFFFFFFFFFF800ull, 16383 + 1023};
constexpr rt_xreal X_BIG = {1ull << 63, 16383 + 1024};  // 2^1024, beyond the doubles

const stop_row STOP_ROWS[] = {
    {"zero_times_infinity", MUL, X_ZERO, X_INF, RT_FP_INVALID},
    {"infinity_minus_infinity", SUB, X_INF, X_INF, RT_FP_INVALID},
    {"infinity_plus_minus_infinity", ADD, X_INF, X_NEGINF, RT_FP_INVALID},
    {"zero_by_zero", DIV, X_ZERO, X_ZERO, RT_FP_INVALID},
    {"infinity_by_infinity", DIV, X_NEGINF, X_INF, RT_FP_INVALID},
    {"one_by_zero", DIV, X_ONE, X_ZERO, RT_FP_ZERODIVIDE},
    {"least_denormal_by_zero", DIV, X_TRUE_MIN, X_ZERO, RT_FP_ZERODIVIDE},
    {"product_beyond_the_format", MUL, X_MAX, X_TWO, RT_FP_OVERFLOW},
    {"sum_beyond_the_format", ADD, X_MAX, X_MAX, RT_FP_OVERFLOW},
    {"quotient_beyond_the_format", DIV, X_MAX, {1ull << 63, 0x3FFE}, RT_FP_OVERFLOW},
    {"beyond_the_doubles", TODOUBLE, X_BIG, X_ZERO, RT_FP_OVERFLOW},
    {"half_a_place_above_the_largest_double",
     TODOUBLE,
     {0xFFFFFFFFFFFFFC00ull, 16383 + 1023},
     X_ZERO,
     RT_FP_OVERFLOW},
    {"beyond_the_floats", TOFLOAT, {0xFFFFFF8000000000ull, 16383 + 127}, X_ZERO, RT_FP_OVERFLOW},
    {"product_beyond_the_doubles", MULTODOUBLE, X_MAX_DOUBLE, X_TWO, RT_FP_OVERFLOW},
    {"product_beyond_the_floats", MULTOFLOAT, X_TWO, {1ull << 63, 16383 + 127}, RT_FP_OVERFLOW},
    {"product_of_zero_and_infinity", MULTODOUBLE, X_ZERO, X_NEGINF, RT_FP_INVALID},
    {"infinity_by_zero", DIV, X_INF, X_ZERO, 0},
    {"nan_times_zero", MUL, X_NAN, X_ZERO, 0},
    {"nan_minus_nan", SUB, X_NAN, X_NAN, 0},
    {"infinity_to_double", TODOUBLE, X_NEGINF, X_ZERO, 0},
    {"nan_to_float", TOFLOAT, X_NAN, X_ZERO, 0},
    {"just_below_half_a_place_above_the_largest_double",
     TODOUBLE,
     {0xFFFFFFFFFFFFFBFFull, 16383 + 1023},
     X_ZERO,
     0},
    {"underflow_passes", MUL, X_TRUE_MIN, X_TRUE_MIN, 0},
};

class xreal_stop : public testing::TestWithParam<stop_row> {};

TEST_P(xreal_stop, raises_its_kind) {
    const stop_row& r = GetParam();
    int kind = 0;
    layer(r.o, r.a, r.b, &kind);
    EXPECT_EQ(r.kind, kind);
    child_result c = run_child([&r] {
        switch (r.o) {
            case MUL:
                rt_xmul(r.a, r.b);
                break;
            case DIV:
                rt_xdiv(r.a, r.b);
                break;
            case ADD:
                rt_xadd(r.a, r.b);
                break;
            case SUB:
                rt_xsub(r.a, r.b);
                break;
            case TODOUBLE:
                rt_xtodouble(r.a);
                break;
            case TOFLOAT:
                rt_xtofloat(r.a);
                break;
            case MULTODOUBLE:
                rt_xmuld(rt_xtodouble(r.a), rt_xtodouble(r.b));
                break;
            case MULTOFLOAT:
                rt_xmulf(rt_xtodouble(r.a), rt_xtodouble(r.b));
                break;
        }
    });
    EXPECT_EQ(r.kind == 0 ? 0 : 128 + r.kind, c.status);
    EXPECT_EQ(r.kind == 0 ? "" : stop_report(128 + r.kind), c.err);
}

INSTANTIATE_TEST_SUITE_P(kinds, xreal_stop, testing::ValuesIn(STOP_ROWS), CASE_NAME);

}  // namespace
