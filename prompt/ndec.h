// Internal to the value display: the fewest decimals, ndec's stage.
#pragma once

#include <cstdint>

#include "prompt/fmtcode.h"
#include "runtime/num/realtext.h"

// Whether under f the finite v takes no trial: a whole number of at most 16 significant
// digits, whose text without decimals is the number itself and reads back exactly (2,
// 1500, -1234567 take 0).
bool ndec_whole(double v);

// The same test, with the whole number's magnitude in *w (below 10^16) when it holds.
bool ndec_integer(double v, std::uint64_t* w);

// The digits of the form that ndec's answer keeps, where the trial that gave it holds
// them: the first k (0 to 15) rounded half away from zero on the next, as head (10^k when
// the carry lengthens them). k is -1 where the answer came without that trial.
struct ndec_kept {
    int k = -1;
    std::uint64_t head = 0;
};

// ndec of a finite real v (a single widened to double when single, compared as singles)
// whose 16-digit form is f, negative when neg, under the conversion letter; the digits
// its count keeps into *kept when not null, from the same pass over the form.
int ndec_form(double v, const rt_digits& f, bool neg, char letter, bool single,
              ndec_kept* kept = nullptr);

// ndec of a format code read as f and classified as code, for the untyped call and the
// typed ones: the value is read as a float for CF_FLOAT, else as a double.
int ndec_code(const void* value, const fmt_code& f, std::int8_t code);
