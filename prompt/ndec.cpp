#include <cfloat>
#include <cmath>
#include <cstdint>

#include "prompt/prompt.h"
#include "prompt/stages.h"
#include "runtime/format.h"
#include "runtime/fpenv.h"
#include "runtime/realscan.h"
#include "runtime/realtext.h"

namespace {

constexpr std::size_t NDEC_TRIAL = 80;    // the trial text, terminator included
constexpr std::size_t NDEC_FORM = 40;     // the trial format, terminator included
constexpr double NDEC_FAST_LIMIT = 1e60;  // below it every fixed trial text fits NDEC_TRIAL
constexpr int NDEC_TRIALS = 10;           // the counts 0 to 9

}  // namespace

int ndec(const void* value, const char* fmt) {
    std::int8_t code = cf(fmt);
    const char* letter = realletter(fmt);
    if (!letter) return 0;
    double v = code == CF_FLOAT ? rt_widen(*static_cast<const float*>(value))
                                : *static_cast<const double*>(value);
    if (rt_isnan(v) || rt_isinf(v)) return NDEC_MAX;  // no text reads back as these

    // The read-back of each trial text, computed straight from the digits where the
    // texts fit the trial buffer; else each trial is rendered and scanned.
    double back[NDEC_TRIALS];
    bool fixed = *letter == 'f' || *letter == 'F';
    if (!fixed || std::isless(std::fabs(v), NDEC_FAST_LIMIT)) {
        rt_form form;
        rt_formof(v, &form);
        rt_readbacks(form, std::signbit(v) && v != 0, *letter, NDEC_TRIALS, back);
    } else {
        char form[NDEC_FORM];
        char trial[NDEC_TRIAL];
        for (int n = 0; n < NDEC_TRIALS; ++n) {
            realformat(form, n, code == CF_DOUBLE, *letter);
            rt_snprintf(trial, sizeof trial, form, rt_real(v));
            const char* end;
            if (rt_strtoreal(trial, &back[n], &end) != 1) back[n] = HUGE_VAL;
        }
    }

    for (int n = 0; n < NDEC_TRIALS; ++n) {
        double b = back[n];
        if (code == CF_FLOAT) {
            // Compared as singles; a text beyond the float range reads back as no single.
            if (rt_beyond_float(b)) continue;
            b = static_cast<double>(static_cast<float>(b));
        }
        if (std::isless(std::fabs(v - b), NDEC_EPS)) return n;
    }
    return NDEC_MAX;
}
