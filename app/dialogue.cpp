// Sine bar made with two cylinders: the cylinders touch each other and both touch the
// two planes that meet at the desired angle. For the larger diameter D and the angle
// theta the smaller diameter is d = D (1 - sin(theta/2)) / (1 + sin(theta/2)).
#include "app/dialogue.h"

#include <bit>
#include <cstdint>

#include "prompt/prompt.h"
#include "runtime/fmt/format.h"
#include "runtime/fp/fpenv.h"
#include "runtime/io/console.h"
#include "runtime/num/rtmath.h"
#include "runtime/num/xreal.h"

namespace {

// Degrees to radians from pi written to 13 decimals, not the double nearest to pi/180.
constexpr double DEG_TO_RAD = std::bit_cast<double>(std::uint64_t{0x3F91DF46A2529D44});
constexpr double DEFAULT_DIAMETER = 0.75;
constexpr double DEFAULT_ANGLE = 1.5;

}  // namespace

void sinebar_dialogue() {
    rt_fpcall fp;
    rt_puts("SINEBARS MADE WITH TWO CYLINDERS\n");

    double diameter;
    double angle;
    vin("Diameter of larger cylinder", &diameter, "lf", DEFAULT_DIAMETER, "in");
    vin("Desired angle", &angle, "lf", DEFAULT_ANGLE, "deg");

    // In the extended format throughout; only the sine's argument and d are rounded to
    // double. A divisor of zero, 0 / 0, 0 * inf and an overflowing d end with the
    // floating-point stop.
    rt_xreal x = rt_xmul(rt_xof(angle), rt_xof(0.5));
    x = rt_xmul(x, rt_xof(DEG_TO_RAD));
    rt_xreal s = rt_xof(rt_sin(rt_xtodouble(x)));
    rt_xreal n = rt_xmul(rt_xsub(rt_xof(1.0), s), rt_xof(diameter));
    rt_xreal q = rt_xadd(rt_xof(1), s);
    double d = rt_xtodouble(rt_xdiv(n, q));

    rt_printf("\nDIAMETER OF SMALLER CYLINDER = %.4lf in\n\n", rt_real(d));
}
