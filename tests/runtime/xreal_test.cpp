#include "runtime/num/xreal.h"

#include <fenv.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "runtime/fp/fpenv.h"
#include "runtime/num/fpbits.h"
#include "runtime/num/wide.h"
#include "tests/support/child.h"
#include "tests/support/support.h"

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
constexpr rt_xreal X_SNAN = {(1ull << 63) | 1, 0x7FFF};
constexpr rt_xreal X_UNNORMAL = {1ull << 62, 0x3FFF};  // the integer bit missing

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
        std::uint64_t r = rng() % 36;
        rt_xreal x;
        if (r == 0)
            x = X_ZERO;
        else if (r == 1)
            x = X_INF;
        else if (r == 2)
            x = {(rng() % 2 ? rng() : 0) | 3ull << 62, 0x7FFF};  // a quiet NaN
        else if (r == 32)  // a signalling NaN, now and then of the payload of a quiet one
            x = {((rng() % 2 ? rng() : 0x4000000000000005) & ~(1ull << 62)) | 1ull << 63 | 1,
                 0x7FFF};
        else if (r == 33)  // an unnormal, a pseudo-infinity or a pseudo-NaN
            x = {(rng() >> (rng() % 64)) & ~(1ull << 63),
                 static_cast<std::uint16_t>(rng() % 2 ? 0x7FFF : 1 + rng() % 0x7FFE)};
        else if (r == 34)  // a pseudo-denormal: the integer bit set, the exponent zero
            x = {significand(), 0};
        else if (r == 35)  // the payloads of two NaNs alike
            x = {0xC000000000000001, 0x7FFF};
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
    rt_fpsave env;  // every trap masked (MinGW-w64's feholdexcept leaves SSE's unmasked)
    rt_fphold(&env);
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
    rt_fpresume(&env);
}

// The product of two doubles on the x87 unit, rounded through its 64 bits to a double or
// a float, as bits, and the first kind it raised (the load of a signalling NaN raises
// invalid there).
template <typename T>
std::uint64_t x87product(double a, double b, int* kind) {
    volatile long double va = 0, vb = 0;
    volatile T r = 0;
    feclearexcept(FE_ALL_EXCEPT);
    va = a;
    vb = b;
    va = va * vb;
    r = static_cast<T>(va);
    int raised = fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    *kind = raised & FE_INVALID ? RT_FP_INVALID : raised & FE_OVERFLOW ? RT_FP_OVERFLOW : 0;
    T v = r;
    if constexpr (sizeof(T) == sizeof(float))
        return std::bit_cast<std::uint32_t>(v);
    else
        return std::bit_cast<std::uint64_t>(v);
}

// The 64 bits of the x87 unit's product of two finite doubles: a carry of their rounding
// to the next power of two shows as a significand of 2^63 where the truncated product's
// bits were all ones.
std::uint64_t x87significand(double a, double b) {
    volatile long double p = static_cast<long double>(a) * b;
    long double v = p;
    std::uint64_t m;
    std::memcpy(&m, &v, 8);
    return m;
}

// Products of two doubles where rounding through the extended format is hardest, at the
// ends of the double and float ranges as often as inside them. The significands A and B
// of the operands (2^52 <= A, B < 2^53) make an integer product P = A * B of 105 or 106
// bits, whose rounding to 64 bits keeps its bits from 41 or 42 up.
struct hard_products {
    std::mt19937_64 rng;

    // An exponent for a product: near overflow, the least normal or the least denormal
    // of a double or a float, or anywhere in between.
    int exponent() {
        constexpr int ENDS[] = {1023, -1022, -1074, 127, -126, -149};
        if (rng() % 4 == 0) return static_cast<int>(rng() % 2100) - 1050;
        return ENDS[rng() % 6] + static_cast<int>(rng() % 9) - 5;
    }

    // Operands' exponents of the sum e, each of a normal double.
    void split(int e, int* ea, int* eb) {
        int lo = std::max(-1022, e - 1023), hi = std::min(1023, e + 1022);
        *ea = lo + static_cast<int>(rng() % static_cast<std::uint64_t>(hi - lo + 1));
        *eb = e - *ea;
    }

    double of(std::uint64_t sig, int e) {  // sig * 2^(e - 52), its sign at random
        return rt_djoin(rng() % 2 != 0, sig, e - RT_DBL_FRAC);
    }

    // Just below two: (2^52 + u)(2^53 - 2u + k) = 2^105 - 2u^2 + k (2^52 + u). With k = 0
    // and u < 2^19.5 the top 64 bits are all ones and round up to 2^105; with u near
    // 2^25 (or 2^39.5) the rest below the double's (or the float's) largest significand
    // lies near its midpoint.
    void below_two(double* a, double* b) {
        int ea, eb;
        split(exponent(), &ea, &eb);  // the product lies just below 2^(ea + eb + 1)
        int bits = 1 + static_cast<int>(rng() % 2 ? rng() % 20 : rng() % 50);
        std::uint64_t u = 1 + (rng() & ((1ull << bits) - 1));
        std::uint64_t k = rng() % 4 == 0 ? rng() % 5 - 2 : 0;  // -2 to 2, modulo 2^64
        *a = of((1ull << 52) + u, ea);
        *b = of((1ull << 53) - 2 * u + k, eb);
    }

    // On a midpoint, nearly: B solved so that P's bits up to bit t read 2^t + d, half a
    // unit of the place t + 1, off by d. For A = alpha * 2^v (alpha odd) that is alpha *
    // B = 2^(t - v) + d / 2^v modulo 2^(t + 1 - v), one B below 2^53 for t - v <= 52. The
    // place is that of the double's or the float's last bit (fewer bits for a denormal)
    // or of the 64-bit rounding, for P of either length; |d| below 2^42 lies within the
    // 64-bit rounding's reach.
    void midpoint(double* a, double* b) {
        int e = exponent(), ea, eb;
        split(e, &ea, &eb);
        int top = 104 + static_cast<int>(rng() % 2);  // P's leading bit, as guessed
        int emin = rng() % 2 ? -1022 : -126, p = emin == -1022 ? 53 : 24;
        int keep = rng() % 4 == 0 ? 64 : p - std::max(0, emin - (e + top - 104));
        int t = top - keep;
        if (keep <= 0) {  // no place to land on: the product rounds to 0 or the least denormal
            *a = of(rng() % (1ull << 52) | 1ull << 52, ea);
            *b = of(rng() % (1ull << 52) | 1ull << 52, eb);
            return;
        }
        int v = std::max(0, t - 52);
        std::uint64_t alpha = (rng() | 1 | 1ull << (52 - v)) & ((1ull << (53 - v)) - 1);
        std::uint64_t inverse = alpha;  // modulo 2^64, by Newton's steps from 3 bits
        for (int i = 0; i < 5; ++i)
            inverse *= 2 - alpha * inverse;
        std::int64_t d = rng() % 4 == 0 ? 0 : static_cast<std::int64_t>(rng() >> (22 + rng() % 42));
        if (rng() % 2) d = -d;
        std::uint64_t target = (1ull << (t - v)) + static_cast<std::uint64_t>(d >> v);
        int w = t + 1 - v;
        std::uint64_t sig = inverse * target & ((w >= 64 ? 0 : 1ull << w) - 1);
        if (w < 52) sig += rng() << w & ((1ull << 52) - 1);  // other high bits, same residue
        *a = of(alpha << v, ea);
        *b = of((sig & ((1ull << 52) - 1)) | 1ull << 52, eb);
    }

    // Beside an end of a range: a random a and b = end / a, a few doubles either way; the
    // ends are the largest double, the float overflow's threshold, the least normals and
    // half the least denormals.
    void beside_an_end(double* a, double* b) {
        constexpr struct {
            double at;
            int exponent;
        } ENDS[] = {{DBL_MAX, 1023},       {0x1p-1022, -1022}, {0x1p-1074, -1075},
                    {0x1.ffffffp127, 127}, {0x1p-126, -126},   {0x1p-150, -150}};
        const auto& end = ENDS[rng() % 6];
        int ea, eb;
        split(end.exponent, &ea, &eb);
        *a = of(rng() % (1ull << 52) | 1ull << 52, ea);
        double q = end.at / std::fabs(*a) / (end.exponent == -1075 ? 2 : 1);
        *b = rt_dofbits(rt_dbits(q) + rng() % 9 - 4);
    }

    // A denormal, zero, infinity or NaN (quiet or signalling) beside a double of any size.
    void special(double* a, double* b) {
        std::uint64_t bits;
        switch (rng() % 4) {
            case 0:
                bits = rng() >> (12 + rng() % 52);  // a denormal or zero
                break;
            case 1:
                bits = RT_DBL_INF | (rng() % 2 ? rng() & RT_DBL_FRACMASK : 0);
                break;
            case 2:
                bits = RT_DBL_INF | 1 | (rng() & (RT_DBL_FRACMASK >> 1));  // signalling
                break;
            default:
                bits = RT_DBL_INF | 1 | RT_DBL_QUIET | (rng() & RT_DBL_FRACMASK);
                break;
        }
        *a = rt_dofbits(bits | (rng() & RT_DBL_SIGN));
        *b = rng() % 3
                 ? of(rng() % (1ull << 52) | 1ull << 52, static_cast<int>(rng() % 2000) - 1000)
                 : rt_dofbits(RT_DBL_INF | 1 | (rng() & RT_DBL_FRACMASK));
        if (rng() % 2) std::swap(*a, *b);
    }
};

TEST(xreal, products_agree_with_the_x87_unit_at_carries_and_the_ends) {
    if (!X87) GTEST_SKIP() << "long double is not the x87 extended format here: no reference";
    rt_fpsave env;  // every trap masked (MinGW-w64's feholdexcept leaves SSE's unmasked)
    rt_fphold(&env);
    hard_products gen{std::mt19937_64(20261225)};
    using family = void (hard_products::*)(double*, double*);
    struct {
        const char* name;
        family make;
        long carries, midpoints;  // how often the family met what it is there for
    } families[] = {
        {"below two", &hard_products::below_two, 0, 0},
        {"midpoint", &hard_products::midpoint, 0, 0},
        {"beside an end", &hard_products::beside_an_end, 0, 0},
        {"special", &hard_products::special, 0, 0},
    };
    constexpr long ROUNDS = 600000;
    long failures = 0;
    for (auto& f : families) {
        for (long i = 0; i < ROUNDS && failures < 20; ++i) {
            double a, b;
            (gen.*f.make)(&a, &b);
            int kd = 0, kf = 0, want_kd, want_kf;
            std::uint64_t d = std::bit_cast<std::uint64_t>(rt_xmuldq(a, b, &kd));
            std::uint64_t s = std::bit_cast<std::uint32_t>(rt_xmulfq(a, b, &kf));
            std::uint64_t want_d = x87product<double>(a, b, &want_kd);
            std::uint64_t want_s = x87product<float>(a, b, &want_kf);
            if (d != want_d || kd != want_kd || s != want_s || kf != want_kf) {
                ++failures;
                ADD_FAILURE() << f.name << ": " << std::hexfloat << a << " * " << b << std::hex
                              << ": double " << d << " kind " << kd << ", the x87 " << want_d
                              << " kind " << want_kd << "; float " << s << " kind " << kf
                              << ", the x87 " << want_s << " kind " << want_kf;
            }
            if (rt_isfinite(a) && rt_isfinite(b) && a != 0 && b != 0) {
                std::uint64_t m = x87significand(a, b);
                std::uint64_t sa = rt_dsplit(rt_dbits(a)).sig, sb = rt_dsplit(rt_dbits(b)).sig;
                rt_u128 exact = rt_mul64(sa << std::countl_zero(sa), sb << std::countl_zero(sb));
                f.carries += m == 1ull << 63 && exact.hi != 1ull << 62 && exact.hi != 1ull << 63;
                std::uint64_t low = m & 0x7FF, lowf = m & 0xFFFFFFFFFF;
                f.midpoints += (low == 0x400 || lowf == 0x8000000000) && exact.lo != 0;
            }
        }
    }
    rt_fpresume(&env);
    // Each family reaches the cases it is built for, so that its agreement means something.
    EXPECT_GT(families[0].carries, ROUNDS / 20) << "products carried to a power of two";
    EXPECT_GT(families[1].midpoints, ROUNDS / 20) << "64-bit products on a midpoint";
    EXPECT_GT(families[0].midpoints + families[2].carries, 0) << "the others";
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
        {"float", rt_xstop<rt_xtofloatq>(rt_xadd(x(1.0), x(0x1p-24))), 1.0},
        {"float_tie_up", rt_xstop<rt_xtofloatq>(rt_xadd(x(0x1.000002p0), x(0x1p-24))),
         0x1.000004p0},
        {"denormal_float", rt_xstop<rt_xtofloatq>(x(0x1.8p-149)), 0x1p-148},
        // (1 + 2^-52)(2 - 2^-51) = 2 - 2^-103 has 64 ones on top: it rounds up to 2, and
        // so at every scale, the least normals' and the denormals' included.
        {"carry_to_two", rt_xmuld(0x1.0000000000001p0, 0x1.ffffffffffffep0), 2.0},
        {"carry_to_two_as_float", rt_xmulf(0x1.0000000000001p0, 0x1.ffffffffffffep0), 2.0},
        {"carry_near_the_least_normal", rt_xmuld(0x1.0000000000001p-1000, 0x1.ffffffffffffep-22),
         0x1p-1021},
        {"carry_among_denormals", rt_xmuld(0x1.0000000000001p-1000, 0x1.ffffffffffffep-51),
         0x1p-1050},
        {"carry_among_float_denormals", rt_xmulf(0x1.0000000000001p-130, 0x1.ffffffffffffep0),
         0x1p-129},
        {"carry_in_steps", rt_xtodouble(rt_xmul(x(0x1.0000000000001p0), x(0x1.ffffffffffffep0))),
         2.0},
    };
    for (const row& r : rows)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(r.want), std::bit_cast<std::uint64_t>(r.got))
            << r.name << ": " << r.got;
}

// The NaN an operation gives, as the x87 unit chooses it, on every target: a quiet
// operand beside a signalling one whatever their significands, else the larger
// significand, the positive one of equal significands; made quiet, with invalid for a
// signalling operand and the default NaN for an unsupported one.
TEST(xreal, nan_operands_give_the_nan_the_x87_unit_chooses) {
    constexpr rt_xreal Q1 = {0xC000000000000001, 0x7FFF}, Q2 = {0xC000000000000002, 0x7FFF};
    constexpr rt_xreal S1 = {0x8000000000000001, 0x7FFF}, S5 = {0x8000000000000005, 0x7FFF};
    constexpr rt_xreal NEG_Q1 = {0xC000000000000001, 0xFFFF};
    constexpr rt_xreal DEFAULT = {0xC000000000000000, 0xFFFF};
    struct {
        const char* name;
        rt_xreal a, b, want;
        int kind;
    } const rows[] = {
        {"two_quiet", Q1, Q2, Q2, 0},
        {"quiet_of_equal_significands", NEG_Q1, Q1, Q1, 0},
        {"quiet_beside_signalling", S1, Q2, Q2, RT_FP_INVALID},
        {"quiet_beside_a_larger_signalling", S5, Q1, Q1, RT_FP_INVALID},
        {"two_signalling", S1, S5, {0xC000000000000005, 0x7FFF}, RT_FP_INVALID},
        {"signalling_beside_a_number", X_ONE, S5, {0xC000000000000005, 0x7FFF}, RT_FP_INVALID},
        {"quiet_beside_a_number", X_ZERO, NEG_Q1, NEG_Q1, 0},
        {"unsupported_beside_a_nan", Q1, X_UNNORMAL, DEFAULT, RT_FP_INVALID},
    };
    for (const auto& r : rows) {
        for (op o : {MUL, DIV, ADD, SUB}) {
            for (bool swap : {false, true}) {
                int kind = 0;
                rt_xreal got = swap ? layer(o, r.b, r.a, &kind) : layer(o, r.a, r.b, &kind);
                EXPECT_PRED2(same, r.want, got) << r.name << ' ' << OP_NAME[o] << ": " << show(got);
                EXPECT_EQ(r.kind, kind) << r.name << ' ' << OP_NAME[o];
            }
        }
    }
    // A double's signalling NaN in a product raises invalid, as the x87 unit's load does.
    int kind = 0;
    double snan = std::bit_cast<double>(0x7FF0000000000001ull);
    EXPECT_EQ(0x7FF8000000000001ull, std::bit_cast<std::uint64_t>(rt_xmuldq(snan, 1.0, &kind)));
    EXPECT_EQ(RT_FP_INVALID, kind);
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
// 1 + 2^-52 and 0x1.ffffffffffffep1023: their product carries to 2^1024 in 64 bits.
constexpr rt_xreal X_ABOVE_ONE = {(1ull << 63) | 1ull << 11, 0x3FFF};
constexpr rt_xreal X_NEAR_MAX = {0xFFFFFFFFFFFFF000ull, 16383 + 1023};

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
    {"signalling_nan_operand", ADD, X_ONE, X_SNAN, RT_FP_INVALID},
    {"signalling_nan_to_double", TODOUBLE, X_SNAN, X_ZERO, RT_FP_INVALID},
    {"unsupported_operand", MUL, X_UNNORMAL, X_ONE, RT_FP_INVALID},
    {"product_carried_beyond_the_doubles", MULTODOUBLE, X_ABOVE_ONE, X_NEAR_MAX, RT_FP_OVERFLOW},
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
                rt_xstop<rt_xtofloatq>(r.a);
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
