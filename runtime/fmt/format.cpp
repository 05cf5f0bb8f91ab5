// The formatter core: parses the format, renders the one value and writes through a
// sink's write function, which cuts at a caller's buffer or hands the bytes to the
// console.
#include "runtime/fmt/format.h"

#include <algorithm>
#include <cstring>

#include "runtime/io/chars.h"
#include "runtime/io/console.h"
#include "runtime/num/cwidths.h"
#include "runtime/num/realtext.h"

namespace {

constexpr std::uint64_t FMT_MAXFIELD = 0x7FFFFFFF;  // widths and precisions saturate here

// Where the rendered bytes go: write takes n bytes and says whether the sink takes more.
struct sink {
    bool (*write)(sink* k, const char* s, std::size_t n);
    char* buf;        // a caller's buffer, for the buffer sink
    std::size_t cap;  // bytes it takes: its size - 1
    std::size_t len;  // bytes stored
};

// A caller's buffer: what does not fit is cut.
bool to_buffer(sink* k, const char* s, std::size_t n) {
    std::size_t t = std::min(n, k->cap - k->len);
    std::memcpy(k->buf + k->len, s, t);
    k->len += t;
    return k->len < k->cap;
}

// Standard output: the console takes any length; rt_printf ends the output call.
bool to_console(sink*, const char* s, std::size_t n) {
    rt_outpart(s, n);
    return true;
}

bool emit(sink* k, const char* s, std::size_t n) {
    return k->write(k, s, n);
}

// Writes n copies of c (field padding, zeros of a number).
void pad(sink* k, char c, std::uint64_t n) {
    if (n == 0) return;
    char run[64];
    std::memset(run, c, sizeof run);
    while (n > 0) {
        std::size_t t = static_cast<std::size_t>(std::min<std::uint64_t>(n, sizeof run));
        if (!emit(k, run, t)) return;
        n -= t;
    }
}

struct directive {
    bool minus, plus, blank, zero, alt, hasprec;
    char length;  // 0, 'h', 'l' or 'L': the last one given
    char conv;
    std::uint64_t width, prec;
    const char* width_at;  // where the width and the length letters begin
    const char* length_at;
};

const char* field(const char* p, std::uint64_t* v) {
    *v = 0;
    while (*p >= '0' && *p <= '9')
        *v = std::min(*v * 10 + static_cast<unsigned>(*p++ - '0'), FMT_MAXFIELD);
    return p;
}

// Parses a conversion behind its '%'; returns the end of it, or nullptr when no valid
// conversion follows.
const char* parse(const char* p, directive* s) {
    *s = directive{};
    for (;; ++p) {
        if (*p == '-')
            s->minus = true;
        else if (*p == '+')
            s->plus = true;
        else if (*p == ' ')
            s->blank = true;
        else if (*p == '0')
            s->zero = true;
        else if (*p == '#')
            s->alt = true;
        else
            break;
    }
    s->width_at = p;
    p = field(p, &s->width);
    if (*p == '.') {
        s->hasprec = true;
        p = field(p + 1, &s->prec);
    }
    s->length_at = p;
    while (*p == 'h' || *p == 'l' || *p == 'L')
        s->length = *p++;
    char c = *p;
    if (!rt_isrealconv(c) && c != 'd' && c != 'i' && c != 'u' && c != 'c' && c != 's')
        return nullptr;
    s->conv = c;
    return p + 1;
}

bool takes(char conv, const rt_val& v) {
    switch (conv) {
        case 's':
            return v.kind == RT_VTEXT && v.s != nullptr;
        case 'd':
        case 'i':
        case 'u':
        case 'c':
            return v.kind == RT_VINT || v.kind == RT_VUINT;
        default:
            return v.kind == RT_VREAL || v.kind == RT_VINT || v.kind == RT_VUINT;
    }
}

// A text of n characters at t as a field's one piece.
void lay_text(rt_num* num, const char* t, std::size_t n) {
    rt_numstart(num, 0, false);
    rt_numadd(num, t, n, 0);
}

void lay_int(rt_num* num, const directive& s, const rt_val& v) {
    std::uint64_t raw = v.u;  // both integer kinds share the bits
    bool wide = s.length == 'l' || s.length == 'L';
    bool narrow = s.length == 'h';
    char sign = 0;
    std::uint64_t mag;
    if (s.conv == 'u') {
        mag = wide     ? static_cast<rt_culong>(raw)
              : narrow ? static_cast<rt_cushort>(raw)
                       : static_cast<rt_cuint>(raw);
    } else {
        std::int64_t x = wide     ? static_cast<rt_clong>(raw)
                         : narrow ? static_cast<rt_cshort>(raw)
                                  : static_cast<rt_cint>(raw);
        mag = x < 0 ? 0 - static_cast<std::uint64_t>(x) : static_cast<std::uint64_t>(x);
        sign = x < 0 ? '-' : s.plus ? '+' : s.blank ? ' ' : 0;
    }
    rt_numstart(num, sign, true);
    std::size_t nd = 0;
    if (!(s.hasprec && s.prec == 0 && mag == 0))
        nd = static_cast<std::size_t>(rt_utoa(num->buf, mag) - num->buf);
    std::uint64_t lead = s.hasprec && s.prec > nd ? s.prec - nd : 0;
    rt_numadd(num, num->buf, 0, lead);
    rt_numadd(num, num->buf, nd, 0);
}

void lay_real(rt_num* num, const directive& s, const rt_val& v) {
    // The integers that reach here are this system's kinds, of 32 bits at most (vpr reads
    // them so): each converts exactly, with no rounding for the host's modes to change
    // and no flag raised, though this is floating-point arithmetic outside any guard.
    double x = v.kind == RT_VREAL  ? v.d
               : v.kind == RT_VINT ? static_cast<double>(v.i)
                                   : static_cast<double>(v.u);
    rt_layreal(num, x, rt_realspec{s.conv, s.alt, s.hasprec ? s.prec : 6});
    if (!num->sign) num->sign = s.plus ? '+' : s.blank ? ' ' : 0;
}

// The field of the conversion s for the value v, which it takes.
void lay(rt_field* f, const directive& s, const rt_val& v) {
    f->width = s.width;
    f->left = s.minus;
    f->zeros = false;
    if (s.conv == 's') {
        lay_text(&f->num, v.s,
                 s.hasprec ? strnlen(v.s, static_cast<std::size_t>(s.prec)) : std::strlen(v.s));
    } else if (s.conv == 'c') {
        f->num.buf[0] = static_cast<char>(v.u);
        lay_text(&f->num, f->num.buf, 1);
    } else if (s.conv == 'd' || s.conv == 'i' || s.conv == 'u') {
        lay_int(&f->num, s, v);
        f->zeros = s.zero && !s.hasprec && !s.minus;
    } else {
        lay_real(&f->num, s, v);
        f->zeros = s.zero && f->num.finite && !s.minus;
    }
}

// Writes a laid-out field: the number with its sign inside the width.
void put_field(sink* k, const rt_field& f) {
    const rt_num& num = f.num;
    std::uint64_t total = rt_numlen(num);
    std::uint64_t gap = f.width > total ? f.width - total : 0;
    if (!f.left && !f.zeros) pad(k, ' ', gap);
    if (num.sign) emit(k, &num.sign, 1);
    if (f.zeros) pad(k, '0', gap);
    for (int i = 0; i < num.count; ++i) {
        emit(k, num.piece[i].s, num.piece[i].n);
        pad(k, '0', num.piece[i].zeros);
    }
    if (f.left) pad(k, ' ', gap);
}

// The next conversion at or behind p that takes v, with the literal text in front of it
// written through k (no sink: nothing written); returns its '%', or nullptr when none is
// left, all the rest written.
const char* next(sink* k, const char* p, const rt_val& v, directive* s, const char** end) {
    auto put = [k](const char* t, std::size_t n) {
        if (k) emit(k, t, n);
    };
    while (*p) {
        const char* pct = std::strchr(p, '%');
        if (!pct) {
            put(p, std::strlen(p));
            return nullptr;
        }
        put(p, static_cast<std::size_t>(pct - p));
        if (pct[1] == '%') {
            put("%", 1);
            p = pct + 2;
            continue;
        }
        *end = parse(pct + 1, s);
        if (!*end) {  // not a conversion: the '%' stands as text
            put("%", 1);
            p = pct + 1;
            continue;
        }
        if (takes(s->conv, v)) return pct;
        put(pct, static_cast<std::size_t>(*end - pct));  // no value for it, or another kind
        p = *end;
    }
    return nullptr;
}

void format(sink* k, const char* fmt, rt_val v) {
    const char* p = fmt;
    for (;;) {
        directive s;
        const char* end;
        if (!next(k, p, v, &s, &end)) return;
        p = end;
        rt_field f;
        lay(&f, s, v);
        put_field(k, f);
        v.kind = RT_VNONE;  // the one value is used
    }
}

}  // namespace

std::size_t rt_snprintf(char* buf, std::size_t size, const char* fmt, rt_val v) {
    if (size == 0) return 0;
    sink k{to_buffer, buf, size - 1, 0};
    format(&k, fmt, v);
    buf[k.len] = 0;
    return k.len;
}

bool rt_findconv(const char* fmt, const rt_val& v, rt_convat* at) {
    directive s;
    const char* end;
    const char* pct = next(nullptr, fmt, v, &s, &end);
    if (!pct) return false;
    *at = rt_convat{pct, s.width_at, s.length_at, end - 1, s.width, s.prec, s.hasprec, s.alt};
    return true;
}

bool rt_layconv(const char* conv, const rt_val& v, rt_field* f) {
    directive s;
    const char* end = conv[0] == '%' ? parse(conv + 1, &s) : nullptr;
    if (!end || *end || !takes(s.conv, v)) return false;
    lay(f, s, v);
    return true;
}

std::size_t rt_putfield(char* buf, std::size_t size, const rt_field& f) {
    if (size == 0) return 0;
    sink k{to_buffer, buf, size - 1, 0};
    put_field(&k, f);
    buf[k.len] = 0;
    return k.len;
}

void rt_printf(const char* fmt, rt_val v) {
    rt_concall call;  // one output call, whole
    sink k{to_console, nullptr, 0, 0};
    format(&k, fmt, v);
    rt_outdone();
}
