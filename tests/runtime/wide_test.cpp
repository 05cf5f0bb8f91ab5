#include "runtime/num/wide.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

constexpr std::uint64_t MAX = ~0ull;

// Operands of every width, so that the carries between the halves and the words are met
// as often as not: a random word cut to a random number of bits, now and then all ones.
std::uint64_t operand(std::mt19937_64& rng) {
    std::uint64_t r = rng();
    switch (r % 4) {
        case 0:
            return MAX - (rng() & 0xFF);
        case 1:
            return rng() >> (r >> 58);
        default:
            return rng();
    }
}

rt_u128 wide(std::mt19937_64& rng) {
    std::uint64_t hi = operand(rng);
    return {hi, operand(rng)};
}

struct product {
    std::uint64_t a, b;
    rt_u128 p;
};

// Products worked out by hand: the carries out of each half and word.
constexpr product PRODUCTS[] = {
    {0, MAX, {0, 0}},
    {1, MAX, {0, MAX}},
    {MAX, MAX, {MAX - 1, 1}},                           // (2^64 - 1)^2
    {0xFFFFFFFF, 0xFFFFFFFF, {0, 0xFFFFFFFE00000001}},  // the middle column empty
    {1ull << 32, 1ull << 32, {1, 0}},                   // exactly 2^64
    {10000000000000000000u,
     10000000000000000000u,  // 10^38
     {0x4B3B4CA85A86C47A, 0x098A224000000000}},
    {0x123456789ABCDEF0, 0x0FEDCBA987654321, {0x0121FA00AD77D742, 0x2236D88FE5618CF0}},
};

TEST(wide, products_worked_by_hand) {
    for (const product& c : PRODUCTS) {
        for (rt_u128 p : {rt_mul64(c.a, c.b), rt_mul64_halves(c.a, c.b), rt_mul64(c.b, c.a)}) {
            EXPECT_EQ(p.hi, c.p.hi) << std::hex << c.a << " * " << c.b;
            EXPECT_EQ(p.lo, c.p.lo) << std::hex << c.a << " * " << c.b;
        }
        EXPECT_EQ(rt_mulhi64(c.a, c.b), c.p.hi);
    }
}

// The product from halves and the compiler's own (the same routine where the compiler
// has no 128-bit type); and on every target, a * b + c divided by b gives a back for
// c < b, which ties the product, the sum and the division together.
TEST(wide, halves_agree_with_the_product_and_divide_back) {
    std::mt19937_64 rng{128};
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t a = operand(rng), b = operand(rng);
        rt_u128 p = rt_mul64(a, b), h = rt_mul64_halves(a, b);
        ASSERT_TRUE(rt_eq128(p, h)) << std::hex << a << " * " << b;
        if (b == 0) continue;
        std::uint64_t c = operand(rng) % b;
        ASSERT_EQ(rt_div64(rt_add64(p, c), b), a) << std::hex << a << " * " << b << " + " << c;
    }
}

// Shifts, masks, sums and differences as identities that hold on every target.
TEST(wide, word_routines_keep_their_identities) {
    std::mt19937_64 rng{64};
    for (int i = 0; i < 20000; ++i) {
        rt_u128 x = wide(rng), y = wide(rng);
        int s = static_cast<int>(rng() % 128);
        rt_u128 below = rt_and128(x, rt_mask128(s));
        // x = (x >> s) << s + (x mod 2^s)
        ASSERT_TRUE(rt_eq128(rt_add128(rt_shl128(rt_shr128(x, s), s), below), x)) << s;
        ASSERT_TRUE(rt_less128(below, rt_shl128(rt_u128{0, 1}, s))) << s;
        ASSERT_TRUE(rt_eq128(rt_add128(rt_mask128(s), rt_u128{0, 1}), rt_shl128({0, 1}, s)));
        ASSERT_TRUE(rt_eq128(rt_sub128(rt_add128(x, y), y), x));
        ASSERT_EQ(rt_less128(x, y), !rt_eq128(x, y) && !rt_less128(y, x));
        ASSERT_EQ(rt_less128(x, y), rt_less128(x, rt_sub128(x, y)));  // x - y borrows
    }
}

// x rounded to nearest, ties to even, at bit r (0 < r < 128): in units of 2^r.
rt_u128 round_at(rt_u128 x, int r) {
    rt_u128 q = rt_shr128(x, r), rest = rt_and128(x, rt_mask128(r));
    rt_u128 half = rt_shl128(rt_u128{0, 1}, r - 1);
    bool up = rt_less128(half, rest) || (rt_eq128(rest, half) && (q.lo & 1) != 0);
    return rt_add64(q, up);
}

// A sticky shift keeps what rounding needs: rounded two bits or more above its lowest,
// x shifted by s rounds as x itself does s bits higher, for every count, 128 and beyond
// included. The leading zeros shift x up to its top bit and no further.
TEST(wide, sticky_shift_rounds_as_the_whole_and_leading_zeros_normalise) {
    std::mt19937_64 rng{16};
    for (int i = 0; i < 100000; ++i) {
        rt_u128 x = wide(rng);
        if (rng() % 4 == 0) x = rt_and128(x, rt_mask128(static_cast<int>(rng() % 128)));
        int s = static_cast<int>(rng() % 140);
        rt_u128 y = rt_shrsticky128(x, s);
        int r = 2 + static_cast<int>(rng() % 62);
        if (s >= 128) {
            ASSERT_TRUE(rt_eq128(y, rt_u128{0, (x.hi | x.lo) != 0})) << s;
        } else if (r + s < 128) {
            ASSERT_TRUE(rt_eq128(round_at(y, r), round_at(x, r + s))) << s << ' ' << r;
        }
        int n = rt_clz128(x);
        if (n == 128) {
            ASSERT_TRUE(rt_eq128(x, rt_u128{0, 0}));
            continue;
        }
        rt_u128 top = rt_shl128(x, n);
        ASSERT_EQ(top.hi >> 63, 1u) << n;
        ASSERT_TRUE(rt_eq128(rt_shr128(top, n), x)) << n;
    }
    EXPECT_TRUE(rt_eq128(rt_shrsticky128(rt_u128{1ull << 63, 0}, 128), rt_u128{0, 1}));
    EXPECT_TRUE(rt_eq128(rt_shrsticky128(rt_u128{0, 0}, 300), rt_u128{0, 0}));
    EXPECT_TRUE(rt_eq128(rt_shrsticky128(rt_u128{0, 9}, 2), rt_u128{0, 3}));  // 10 and 1 out
    EXPECT_TRUE(rt_eq128(rt_shrsticky128(rt_u128{0, 8}, 2), rt_u128{0, 2}));  // nothing out
    EXPECT_TRUE(rt_eq128(rt_shrsticky128(rt_u128{1, 0}, 64), rt_u128{0, 1}));
    EXPECT_EQ(rt_clz128(rt_u128{0, 1}), 127);
    EXPECT_EQ(rt_clz128(rt_u128{1, 0}), 63);
}

#ifdef __SIZEOF_INT128__
using native = unsigned __int128;

native of(rt_u128 x) {
    return static_cast<native>(x.hi) << 64 | x.lo;
}

// Every routine against the compiler's 128-bit arithmetic, every shift count.
TEST(wide, word_routines_agree_with_the_compilers_type) {
    std::mt19937_64 rng{32};
    for (int i = 0; i < 20000; ++i) {
        rt_u128 x = wide(rng), y = wide(rng);
        std::uint64_t w = operand(rng);
        int s = i % 128;
        EXPECT_TRUE(of(rt_add128(x, y)) == of(x) + of(y));
        EXPECT_TRUE(of(rt_add64(x, w)) == of(x) + w);
        EXPECT_TRUE(of(rt_sub128(x, y)) == of(x) - of(y));
        EXPECT_TRUE(of(rt_shl128(x, s)) == of(x) << s) << s;
        EXPECT_TRUE(of(rt_shr128(x, s)) == of(x) >> s) << s;
        EXPECT_TRUE(of(rt_mask128(s)) == (static_cast<native>(1) << s) - 1) << s;
        EXPECT_TRUE(of(rt_and128(x, y)) == (of(x) & of(y)));
        EXPECT_EQ(rt_less128(x, y), of(x) < of(y));
        EXPECT_EQ(rt_eq128(x, x), true);
        EXPECT_EQ(rt_eq128(x, y), of(x) == of(y));
        rt_u128 n{x.hi % (w | 1), x.lo};
        EXPECT_TRUE(rt_div64(n, w | 1) == of(n) / (w | 1));
    }
}
#else
TEST(wide, word_routines_agree_with_the_compilers_type) {
    GTEST_SKIP() << "no compiler 128-bit type here to compare with (checked on x86-64)";
}
#endif

}  // namespace
