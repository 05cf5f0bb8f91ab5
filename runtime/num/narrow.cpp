// The conversions of narrow.h: to a float from the bits by the extended reals (in
// integers), to a 64-bit integer and the float range's bound by a compare.
#include "runtime/num/narrow.h"

#include <bit>
#include <cmath>

#include "runtime/fp/fpenv.h"
#include "runtime/num/fpbits.h"
#include "runtime/num/xreal.h"

float rt_tofloat(double x) {
    if (rt_isnan(x)) {  // a quiet NaN of the same sign; a signalling one would trap
        std::uint32_t sign = static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(x) >> 63);
        return std::bit_cast<float>(0x7FC00000u | sign << 31);
    }
    if (rt_beyond_float(x)) rt_fpstop(RT_FP_OVERFLOW);
    // Rounded from the bits, to nearest with ties to even and gradual underflow, as no
    // flush to zero of the host's changes.
    int kind = 0;
    return rt_xtofloatq(rt_xof(x), &kind);
}

std::int64_t rt_toint64(double x) {
    if (!(std::isgreaterequal(x, -0x1p63) && std::isless(x, 0x1p63))) rt_fpstop(RT_FP_INVALID);
    return static_cast<std::int64_t>(x);
}

bool rt_beyond_float(double x) {
    // From the largest float plus half its last place on, doubles round to infinity.
    return rt_isfinite(x) && std::isgreaterequal(std::fabs(x), 0x1.ffffffp127);
}
