// Sine bar made with two cylinders: the cylinders touch each other and both touch the
// two planes that meet at the desired angle. For the larger diameter D and the angle
// theta the smaller diameter is d = D (1 - sin(theta/2)) / (1 + sin(theta/2)).
#include "app/dialogue.h"

#include <bit>
#include <cstdint>

#include "prompt/prompt.h"
#include "runtime/console.h"
#include "runtime/format.h"
#include "runtime/fpenv.h"
#include "runtime/rtmath.h"

namespace {

// Degrees to radians from pi written to 13 decimals, not the double nearest to pi/180.
constexpr double DEG_TO_RAD = std::bit_cast<double>(std::uint64_t{0x3F91DF46A2529D44});
constexpr double DEFAULT_DIAMETER = 0.75;
constexpr double DEFAULT_ANGLE = 1.5;

}  // namespace

void sinebar_dialogue() {
    rt_puts("SINEBARS MADE WITH TWO CYLINDERS\n");

    double diameter;
    double angle;
    vin("Diameter of larger cylinder", &diameter, "lf", DEFAULT_DIAMETER, "in");
    vin("Desired angle", &angle, "lf", DEFAULT_ANGLE, "deg");

    // In the extended format throughout; only the sine's argument and d are rounded to
    // double. A divisor of zero or an overflowing d ends with the floating-point stop.
    long double x = static_cast<long double>(angle) * 0.5L;
    x = x * static_cast<long double>(DEG_TO_RAD);
    long double s = rt_sin(rt_todouble(x));
    long double n = (1.0L - s) * static_cast<long double>(diameter);
    long double q = static_cast<long double>(1) + s;
    double d = rt_todouble(n / q);

    rt_printf("\nDIAMETER OF SMALLER CYLINDER = %.4lf in\n\n", rt_real(d));
}
