// The bits of IEEE doubles and floats: their fields, read and put together from the bits
// alone. Nothing here compares or computes in floating point, so nothing raises a flag,
// not even a signalling NaN, and the host's floating-point modes change nothing.
//
// A double is a sign bit, an exponent field of 11 bits biased by 1023 (0 for zeros and
// denormals, whose last place is 2^-1074; all ones for infinities and NaNs) and a
// fraction of 52 bits behind an integer bit that a normal value has and does not store.
// A float is the same with 8 bits biased by 127 and 23 bits. A NaN is quiet when the
// fraction's top bit is set.
#pragma once

#include <bit>
#include <cstdint>

constexpr int RT_DBL_FRAC = 52;  // the fraction's bits
constexpr int RT_DBL_BIAS = 1023;
constexpr int RT_DBL_EMAX = 0x7FF;   // the field of infinities and NaNs
constexpr int RT_DBL_ETINY = -1074;  // the exponent of a denormal's last place
constexpr std::uint64_t RT_DBL_SIGN = 1ull << 63;
constexpr std::uint64_t RT_DBL_ONE = 1ull << RT_DBL_FRAC;  // the integer bit
constexpr std::uint64_t RT_DBL_FRACMASK = RT_DBL_ONE - 1;
constexpr std::uint64_t RT_DBL_INF = static_cast<std::uint64_t>(RT_DBL_EMAX) << RT_DBL_FRAC;
constexpr std::uint64_t RT_DBL_QUIET = RT_DBL_ONE >> 1;

constexpr int RT_FLT_FRAC = 23;
constexpr int RT_FLT_BIAS = 127;
constexpr int RT_FLT_EMAX = 0xFF;
constexpr std::uint32_t RT_FLT_SIGN = 1u << 31;
constexpr std::uint32_t RT_FLT_ONE = 1u << RT_FLT_FRAC;
constexpr std::uint32_t RT_FLT_FRACMASK = RT_FLT_ONE - 1;
constexpr std::uint32_t RT_FLT_INF = static_cast<std::uint32_t>(RT_FLT_EMAX) << RT_FLT_FRAC;
constexpr std::uint32_t RT_FLT_QUIET = RT_FLT_ONE >> 1;

constexpr std::uint64_t rt_dbits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}
constexpr double rt_dofbits(std::uint64_t bits) {
    return std::bit_cast<double>(bits);
}
constexpr std::uint32_t rt_fbits(float x) {
    return std::bit_cast<std::uint32_t>(x);
}
constexpr float rt_fofbits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// The sign bit of x, set or not (a negative zero or NaN has it too).
constexpr bool rt_dsign(double x) {
    return (rt_dbits(x) & RT_DBL_SIGN) != 0;
}

// The bits of x's magnitude: all but the sign.
constexpr std::uint64_t rt_dmag(double x) {
    return rt_dbits(x) & ~RT_DBL_SIGN;
}

// The exponent field of a double's bits.
constexpr int rt_dfield(std::uint64_t bits) {
    return static_cast<int>(bits >> RT_DBL_FRAC) & RT_DBL_EMAX;
}

// A finite double's magnitude as a whole number times a power of two, sig * 2^exp: sig
// holds the integer bit of a normal value, so it is below 2^53, below 2^52 for a
// denormal and 0 for a zero.
struct rt_dsig {
    std::uint64_t sig;
    int exp;
};

constexpr rt_dsig rt_dsplit(std::uint64_t bits) {  // the sign bit is ignored
    int field = rt_dfield(bits);
    std::uint64_t frac = bits & RT_DBL_FRACMASK;
    if (field == 0) return {frac, RT_DBL_ETINY};
    return {frac | RT_DBL_ONE, field - RT_DBL_BIAS - RT_DBL_FRAC};
}

// The double of the sign neg and the magnitude sig * 2^exp, as rt_dsplit gives them: a
// normal sig (2^52 <= sig < 2^53) at an exponent of the normal range, or a denormal's
// (below 2^52) at RT_DBL_ETINY. The integer bit adds one to the exponent field, so a
// denormal's sig carried up to 2^52 is the least normal.
constexpr double rt_djoin(bool neg, std::uint64_t sig, int exp) {
    auto field = static_cast<std::uint64_t>(exp - RT_DBL_ETINY);
    return rt_dofbits((neg ? RT_DBL_SIGN : 0) | ((field << RT_DBL_FRAC) + sig));
}

// The same for a float: sig below 2^24, exp from -149 (a denormal's last place) on.
constexpr int RT_FLT_ETINY = -149;
constexpr float rt_fjoin(bool neg, std::uint32_t sig, int exp) {
    auto field = static_cast<std::uint32_t>(exp - RT_FLT_ETINY);
    return rt_fofbits((neg ? RT_FLT_SIGN : 0) | ((field << RT_FLT_FRAC) + sig));
}

// The classes of a double from its bits.
constexpr bool rt_isnan(double x) {
    return rt_dmag(x) > RT_DBL_INF;
}
constexpr bool rt_isinf(double x) {
    return rt_dmag(x) == RT_DBL_INF;
}
constexpr bool rt_isfinite(double x) {  // neither infinite nor not-a-number
    return rt_dmag(x) < RT_DBL_INF;
}
constexpr bool rt_issnan(double x) {  // a NaN without the quiet bit
    return rt_isnan(x) && (rt_dbits(x) & RT_DBL_QUIET) == 0;
}

// A float widened to a double, exactly: a denormal float is a normal double. A NaN keeps
// its sign and payload, made quiet, as the processor's conversion makes it (but without
// its invalid operation).
constexpr double rt_widen(float x) {
    std::uint32_t b = rt_fbits(x);
    bool neg = (b & RT_FLT_SIGN) != 0;
    std::uint32_t mag = b & ~RT_FLT_SIGN;
    constexpr int WIDER = RT_DBL_FRAC - RT_FLT_FRAC;
    std::uint64_t sign = neg ? RT_DBL_SIGN : 0;
    if (mag >= RT_FLT_INF) {
        std::uint64_t frac = static_cast<std::uint64_t>(mag & RT_FLT_FRACMASK) << WIDER;
        return rt_dofbits(sign | RT_DBL_INF | (frac != 0 ? frac | RT_DBL_QUIET : 0));
    }
    if (mag == 0) return rt_dofbits(sign);
    int field = static_cast<int>(mag >> RT_FLT_FRAC);
    std::uint64_t sig = field != 0 ? (mag & RT_FLT_FRACMASK) | RT_FLT_ONE : mag;
    int exp = (field != 0 ? field : 1) - RT_FLT_BIAS - RT_FLT_FRAC;
    int up = std::countl_zero(sig) - (63 - RT_DBL_FRAC);  // to the double's integer bit
    return rt_djoin(neg, sig << up, exp - up);
}
