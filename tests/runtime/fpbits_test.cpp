#include "runtime/num/fpbits.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <random>

namespace {

// Classification from the bits: every class, both signs, a signalling not-a-number
// among them (a comparison would trap on it once the traps are on).
TEST(fp_bits, classify) {
    struct {
        std::uint64_t bits;
        bool nan, inf, snan;
    } const cases[] = {
        {0x0000000000000000, false, false, false},  // zero
        {0x0000000000000001, false, false, false},  // the least denormal
        {0x7FEFFFFFFFFFFFFF, false, false, false},  // the largest double
        {0x7FF0000000000000, false, true, false},   // infinity
        {0x7FF0000000000001, true, false, true},    // a signalling not-a-number
        {0x7FF7FFFFFFFFFFFF, true, false, true},    // the same, the largest payload
        {0x7FF8000000000000, true, false, false},   // a quiet one
    };
    for (const auto& c : cases) {
        for (std::uint64_t sign : {0ull, 1ull << 63}) {
            double x = rt_dofbits(c.bits | sign);
            EXPECT_EQ(c.nan, rt_isnan(x)) << std::hex << (c.bits | sign);
            EXPECT_EQ(c.inf, rt_isinf(x)) << std::hex << (c.bits | sign);
            EXPECT_EQ(c.snan, rt_issnan(x)) << std::hex << (c.bits | sign);
            EXPECT_EQ(!c.nan && !c.inf, rt_isfinite(x)) << std::hex << (c.bits | sign);
            EXPECT_EQ(sign != 0, rt_dsign(x));
        }
    }
}

// A finite double taken apart is its value, and put together again is itself; a
// denormal's significand carried up to 2^52 is the least normal, and a float's alike.
TEST(fp_bits, split_and_join) {
    struct {
        double x;
        std::uint64_t sig;
        int exp;
    } const cases[] = {
        {0.0, 0, -1074},
        {0x1p-1074, 1, -1074},
        {0x0.fffffffffffffp-1022, (1ull << 52) - 1, -1074},
        {DBL_MIN, 1ull << 52, -1074},
        {1.0, 1ull << 52, -52},
        {1.5, 3ull << 51, -52},
        {DBL_MAX, (1ull << 53) - 1, 971},
    };
    for (const auto& c : cases) {
        rt_dsig s = rt_dsplit(rt_dbits(-c.x));
        EXPECT_EQ(c.sig, s.sig) << c.x;
        EXPECT_EQ(c.exp, s.exp) << c.x;
        EXPECT_EQ(rt_dbits(-c.x), rt_dbits(rt_djoin(true, s.sig, s.exp))) << c.x;
    }
    EXPECT_EQ(rt_dbits(DBL_MIN), rt_dbits(rt_djoin(false, 1ull << 52, RT_DBL_ETINY)));
    EXPECT_EQ(rt_fbits(FLT_MIN), rt_fbits(rt_fjoin(false, 1u << 23, RT_FLT_ETINY)));
    EXPECT_EQ(rt_fbits(-FLT_MAX), rt_fbits(rt_fjoin(true, (1u << 24) - 1, 104)));
    EXPECT_EQ(rt_fbits(0x1p-149f), rt_fbits(rt_fjoin(false, 1, RT_FLT_ETINY)));

    std::mt19937_64 rng(1);
    for (int i = 0; i < 100000; ++i) {
        std::uint64_t bits = rng() % RT_DBL_INF | (rng() & RT_DBL_SIGN);
        rt_dsig s = rt_dsplit(bits);
        ASSERT_EQ(bits, rt_dbits(rt_djoin(bits >> 63 != 0, s.sig, s.exp))) << std::hex << bits;
    }
}

// A float widened from its bits is the processor's own conversion (in the program's
// modes): every denormal float, a sweep of the normal ones, both signs, and a NaN's payload
// kept with its quiet bit set; a signalling one as the conversion makes it quiet.
TEST(fp_bits, widen_a_float) {
    auto same = [](std::uint32_t b) {
        float f = rt_fofbits(b);
        if ((b & ~RT_FLT_SIGN) > RT_FLT_INF) {
            std::uint64_t want = (b & RT_FLT_SIGN ? RT_DBL_SIGN : 0) | RT_DBL_INF | RT_DBL_QUIET |
                                 static_cast<std::uint64_t>(b & RT_FLT_FRACMASK) << 29;
            return rt_dbits(rt_widen(f)) == want;
        }
        return rt_dbits(rt_widen(f)) == rt_dbits(static_cast<double>(f));
    };
    for (std::uint32_t b = 0; b <= RT_FLT_INF; b += b < RT_FLT_ONE ? 1 : 97) {
        ASSERT_TRUE(same(b)) << std::hex << b;
        ASSERT_TRUE(same(b | RT_FLT_SIGN)) << std::hex << b;
    }
    for (std::uint32_t b : {0x7F800001u, 0x7FBFFFFFu, 0x7FC00000u, 0xFFC12345u, 0xFF800001u})
        EXPECT_TRUE(same(b)) << std::hex << b;
}

}  // namespace
