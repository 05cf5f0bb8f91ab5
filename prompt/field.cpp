// A value's conversion as a field: the text in front of the conversion that takes the
// value, the conversion with its flags, width and precision, and the text behind it, each
// rendered apart so that only the number is grouped, fitted into the shown text. The
// lengths of the three, and how the number's grows with its width and precision, are
// known before a byte of it is written, and decide what fits; the text is then written
// once.
//
// A number shown is the number held: no digit, sign, point or exponent of it is cut. What
// gives way when the rendering outgrows the text, in this order: the padding of the field
// width; a finite real, which goes to engineering notation; the precision's leading zeros
// of an integer (and the zeros of an infinity or not-a-number); last the text behind the
// number.
#include "prompt/field.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "prompt/group.h"
#include "prompt/prompt.h"
#include "prompt/vprval.h"
#include "runtime/fmt/format.h"
#include "runtime/io/chars.h"
#include "runtime/num/realtext.h"

namespace {

constexpr std::size_t LONGEST = VPR_TEXT - 1;
// A conversion as it is laid out: the characters of the format's conversion without its
// width, a precision of up to FIELD_DIGITS digits (the formatter's 2147483647 at most) in
// place of its own, one length letter more where a kind's takes the place of none, and the
// terminator.
constexpr std::size_t FIELD_DIGITS = 10;
constexpr std::size_t PART = VPR_FORM + FIELD_DIGITS + 1;
// The text around the number is what the format holds besides the conversion's '%' and
// letter, at most VPR_FORM - 3 characters: the rest of the text is the number's. The
// longest number at a precision where a step of the precision changes more than one of
// its characters (at its own digits, in an exponent form, an infinity's text) is a long's
// sign, ten digits, three commas and the point of '#' under g: -2,147,483,648.
constexpr std::size_t NUMBER_MOST = 15;
static_assert(LONGEST - (VPR_FORM - 3) > NUMBER_MOST);

// The length letters and the letter an integer kind is written with, so that the value
// shows at its kind's width and signedness whatever the format's conversion says: under
// "%d ml" (a long, by the l of its unit) 100000 is 100,000, not 16 bits of it.
const char* kind_length(std::int8_t code) {
    switch (code) {
        case CF_SHORT:
        case CF_USHORT:
            return "h";
        case CF_LONG:
        case CF_ULONG:
            return "l";
        default:
            return "";
    }
}

// The value's conversion laid out with the precision p in place of the format's: the
// format's flags and no width (the caller sets the field's), and for an integer kind under
// d, i or u the length letter and letter of that kind.
void lay(const vpr_val& x, const rt_convat& d, std::uint64_t p, rt_field* f) {
    char part[PART];
    char* o = part;
    *o++ = '%';
    o = std::copy(d.pct + 1, d.width, o);
    if (d.hasprec) {
        *o++ = '.';
        o = rt_utoa(o, p);
    }
    char letter = *d.conv;
    bool integer = x.code >= CF_SHORT && x.code <= CF_ULONG &&
                   (letter == 'd' || letter == 'i' || letter == 'u');
    if (integer) {
        for (const char* l = kind_length(x.code); *l; ++l)
            *o++ = *l;
        bool unsigned_kind = x.code == CF_USHORT || x.code == CF_UINT || x.code == CF_ULONG;
        *o++ = unsigned_kind ? 'u' : letter == 'u' ? 'd' : letter;
    } else {
        o = std::copy(d.len, d.conv + 1, o);
    }
    *o = 0;
    [[maybe_unused]] bool takes = rt_layconv(part, x.v, f);
    assert(takes);  // the format's conversion takes the value, and so does this one
}

// How the field's length grows with its width, grouped: a width pads the number with
// blanks, which take no comma, or with zeros behind its sign, which join the digits in
// front of its point (or of its end) and are grouped with them.
struct growth {
    std::uint64_t len;  // the number's characters at width 0
    // The digits that grouping counts, 0 when it puts no comma in: the field has a comma
    // in front of every three of run + z - 1 of them, where z is the padding's zeros.
    std::uint64_t run;
    bool zeros;

    // The characters of the field at the width w, grouped.
    std::uint64_t shown(std::uint64_t w) const {
        std::uint64_t pad = w > len ? w - len : 0;
        std::uint64_t z = zeros ? pad : 0;
        return len + pad + (run ? (run + z - 1) / 3 : 0);
    }

    // The widest field up to cap that takes at most room characters; the number alone
    // takes no more.
    std::uint64_t widest(std::uint64_t cap, std::uint64_t room) const {
        if (!zeros || run == 0) return std::min(cap, room - shown(0) + len);
        // t digits with a comma in front of every three but the first take t + (t - 1) / 3
        // characters: the most that m characters hold is m - m / 4.
        std::uint64_t m = room - len + run;
        return std::min(cap, len + m - m / 4 - run);
    }
};

// The growth of the field f, grouped when group says so. Its run is the digits behind the
// sign up to the point, or to the end (an integer's precision zeros included). Without a
// point the commas are counted from the last digit: in an exponent form (an integer value
// under e or g, 1e+06) that is the last of the exponent's two digits, four places behind
// the run, which puts the run's commas where a run of one more digit at the end has them.
growth grows(const rt_field& f, bool group) {
    growth g{rt_numlen(f.num), 0, f.zeros};
    if (!group) return g;
    for (int i = 0; i < f.num.count; ++i) {
        const rt_piece& q = f.num.piece[i];
        for (std::size_t j = 0; j < q.n; ++j) {
            if (q.s[j] == '.') return g;
            ++g.run;
            if (!rt_isdigit(q.s[j])) return g;  // the exponent letter
        }
        g.run += q.zeros;
    }
    return g;
}

}  // namespace

bool field_render(const vpr_val& x, const char* form, const rt_convat& d, char* text,
                  std::size_t* len) {
    // The text in front of the conversion, rendered in its place, and the text behind it,
    // rendered apart: conversions in them that take no value stand as text.
    char before[VPR_FORM];
    std::size_t k = static_cast<std::size_t>(d.pct - form);
    std::memcpy(before, form, k);
    before[k] = 0;
    std::size_t nb = rt_snprintf(text, VPR_WORK, before);
    char after[VPR_FORM];
    std::size_t na = rt_snprintf(after, sizeof after, d.conv + 1);

    rt_field f;
    lay(x, d, d.p, &f);
    bool group = x.code > CF_USHORT;
    growth g = grows(f, group);
    // A finite real goes to engineering notation by the one decision, the number at its
    // narrowest (width 0) between the texts: the padding of a width gives way first.
    if (vpr_to_eng(x, f.num.expform, text, nb, after, na, nb + g.shown(0) + na)) return false;

    std::size_t room = LONGEST - nb - na;
    std::uint64_t w = d.w;
    if (g.shown(w) > room) {
        if (g.shown(0) <= room) {
            // The padding of the field width gives way first.
            w = g.widest(std::min<std::uint64_t>(w, LONGEST), room);
        } else {
            // (A finite real has gone to engineering notation above.)
            w = 0;
            char letter = *d.conv;
            if (d.hasprec && letter != 's' && letter != 'c') {
                // Then the zeros of the precision: in front of an integer they are digits
                // of its run, grouped with it; behind the point of a real (an infinity, an
                // integer value under a real conversion) each is one character. The room
                // is more than NUMBER_MOST: the precision that fits takes one zero a step.
                std::uint64_t p;
                if (letter == 'd' || letter == 'i' || letter == 'u') {
                    std::uint64_t r = room - (f.num.sign != 0);
                    p = group ? r - r / 4 : r;  // the most digits r characters hold
                } else {
                    p = d.p - (g.shown(0) - room);
                }
                lay(x, d, p, &f);
            }
        }
    }
    // The text, written once: the number in its field, grouped, and the text behind it;
    // last, when even that is too long, the text behind the number is cut.
    f.width = w;
    std::size_t m = rt_putfield(text + nb, VPR_WORK - nb, f);
    if (group) m = group_insert(text + nb, m, VPR_WORK - nb);
    std::size_t n = nb + m;
    std::size_t t = std::min(na, VPR_WORK - 1 - n);
    std::memcpy(text + n, after, t);
    n = std::min(n + t, LONGEST);
    text[n] = 0;
    *len = n;
    return true;
}
