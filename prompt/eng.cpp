// Engineering notation: a mantissa with the fewest decimals, E, and an exponent that is
// a multiple of three.
#include <cfloat>
#include <cstdint>
#include <cstring>

#include "prompt/prompt.h"
#include "prompt/stages.h"
#include "runtime/format.h"
#include "runtime/fpenv.h"
#include "runtime/rtmath.h"

namespace {

// Lifts every denormal double into the normal range; a multiple of three, so that the
// normalised exponent stays one when the lift is taken off again.
constexpr long double DENORMAL_SCALE = 1e18L;
constexpr int DENORMAL_DIGITS = 18;
static_assert(DENORMAL_DIGITS % 3 == 0);

// Steps 2 to 6 for a finite value of the float or double type T: the signed mantissa
// and the exponent.
template <typename T>
T split(T v, int* exponent) {
    T a = v >= 0 ? v : -v;
    int lift = 0;
    double wide = static_cast<double>(a);
    if (a != 0 && wide < DBL_MIN) {
        // A denormal double has no usable power of ten: scale it first.
        wide = static_cast<double>(static_cast<long double>(wide) * DENORMAL_SCALE);
        a = static_cast<T>(wide);
        lift = DENORMAL_DIGITS;
    }
    if (a == 0) {  // zero shows as 0 E0, with no logarithm
        *exponent = 0;
        return 0;
    }
    // The exponent: floor of the common logarithm, exact as an integer.
    int e = static_cast<int>(rt_toint64(rt_floor(rt_log10(wide))));
    // The mantissa product in the extended format, stored as T.
    T m = static_cast<T>(static_cast<long double>(a) * rt_pow(10.0, -e));
    // Normalise to a multiple of three, divisibility tested first.
    while (e % 3 != 0 || m < 1) {
        m = static_cast<T>(m * 10);
        --e;
    }
    *exponent = e - lift;
    int sign = v > 0 ? 1 : v < 0 ? -1 : 0;
    return static_cast<T>(sign * m);
}

}  // namespace

void vpr_eng(std::int8_t code, const void* value, const char* fmt, char* text,
             std::size_t text_size, char* form, std::size_t form_size) {
    bool single = code == CF_FLOAT;
    int exponent;
    int dec;
    double shown;
    if (single) {
        float m = split(*static_cast<const float*>(value), &exponent);
        dec = ndec(&m, "f");
        shown = m;
    } else {
        double m = split(*static_cast<const double*>(value), &exponent);
        dec = ndec(&m, "lf");
        shown = m;
    }

    // The rest: what follows the conversion letter, behind the first '%' if any.
    const char* pct = std::strchr(fmt, '%');
    const char* letter = realletter(pct ? pct : fmt);
    const char* rest = letter ? letter + 1 : "";

    // The mantissa part "%.<dec>f" or "%.<dec>lf", then " E%-d" and the rest, cut so
    // that the whole engineering format fits the format buffer.
    char mform[8];
    std::size_t mlen = realformat(mform, dec, !single, 'f');
    std::size_t room = form_size - mlen;
    form[0] = 0;
    append(form, room, " E%-d");
    append(form, room, rest);
    std::size_t used = rt_snprintf(text, text_size, mform, rt_real(shown));
    rt_snprintf(text + used, text_size - used, form, rt_int(exponent));
}
