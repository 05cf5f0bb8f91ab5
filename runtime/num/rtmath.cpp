/*
 * Sorts the sine's arguments before computing: a not-a-number passes through, magnitudes from 2^31
 * up are reported, and the rest go to rt_sine.
 */
#include "runtime/num/rtmath.h"

#include "runtime/io/chars.h"
#include "runtime/io/console.h"
#include "runtime/num/fpbits.h"
#include "runtime/num/sine.h"

namespace {

constexpr std::uint64_t TLOSS_BITS = rt_dbits(0x1p31);

double report(const char* name, const char* what, double value) {
    char msg[48];
    std::size_t n = rt_copytext(msg, sizeof msg, 0, name);
    n = rt_copytext(msg, sizeof msg, n, ": ");
    n = rt_copytext(msg, sizeof msg, n, what);
    n = rt_copytext(msg, sizeof msg, n, RT_CRLF);
    rt_err(msg, n);
    return value;
}

}  // namespace

double rt_sin(double x) {
    if (rt_isnan(x)) return x;
    // Magnitude bits order as the values do, so infinity is caught here too.
    if (rt_dmag(x) >= TLOSS_BITS) return report("sin", "TLOSS error", 0.0);
    return rt_sine(x);
}
