// The exact conversions: whole numbers of up to BIG_WORDS 32-bit words, and the one
// division of a decimal by a power of two (text to real) or of a double by a power of
// ten (real to text) whose quotient, 53 to 57 bits, and remainder decide the rounding.
#include "runtime/num/exact.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "runtime/io/chars.h"
#include "runtime/num/fpbits.h"
#include "runtime/num/pow10.h"

namespace {

// A decimal text is read to its first DIGITS_KEPT significant digits and a sticky 1
// for any non-zero digit behind them. That changes no rounding: a half-way point
// between two doubles has at most 767 significant digits ((2^54 - 1) * 2^-1075 has the
// most), and one near the text starts at most one decimal place below it, so it is a
// whole multiple of the kept digits' last place and lies on the same side of the text
// with or without the digits behind it.
constexpr int DIGITS_KEPT = 769;

// Decimal exponents of the leading digit beyond which a text is infinity or zero: from
// 10^309 on every text is beyond the largest double, below 10^-325 under half the least
// denormal.
constexpr std::int64_t LEAD_MAX = 309;
constexpr std::int64_t LEAD_MIN = -326;

// The largest number the conversions hold: for a text, the digits (below 10^770, 2558
// bits) times 2^33 against 5^1095 (2543 bits) for a denormal, or a power 5^k shifted by
// up to 1430 bits to about 2500 bits for a text near the largest double; the division
// shifts its divisor by 56 more. For a double, below 900 bits. 3072 bits hold them all.
constexpr int BIG_WORDS = 96;

constexpr std::uint32_t POW5_13 = 1220703125;  // the largest power of 5 in a word
constexpr std::uint32_t POW10_9 = 1000000000;

struct big {
    std::uint32_t w[BIG_WORDS];
    int n;  // words in use; the top one non-zero, none for zero
};

// Stops the program where a bound stated above would be broken: never met.
void within(int words) {
    if (words > BIG_WORDS) __builtin_trap();
}

void set(big* b, std::uint64_t v) {
    b->n = 0;
    for (; v; v >>= 32)
        b->w[b->n++] = static_cast<std::uint32_t>(v);
}

void muladd(big* b, std::uint32_t f, std::uint32_t add) {
    std::uint64_t carry = add;
    for (int i = 0; i < b->n; ++i) {
        std::uint64_t t = static_cast<std::uint64_t>(b->w[i]) * f + carry;
        b->w[i] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    if (carry) {
        within(b->n + 1);
        b->w[b->n++] = static_cast<std::uint32_t>(carry);
    }
}

void mulpow5(big* b, std::int64_t k) {
    for (; k >= 13; k -= 13)
        muladd(b, POW5_13, 0);
    std::uint32_t f = 1;
    for (; k > 0; --k)
        f *= 5;
    muladd(b, f, 0);
}

void shl(big* b, std::int64_t s) {
    if (b->n == 0 || s == 0) return;
    int words = static_cast<int>(s / 32);
    int bits = static_cast<int>(s % 32);
    within(b->n + words + 1);
    b->w[b->n + words] = 0;
    for (int i = b->n - 1; i >= 0; --i) {
        std::uint64_t t = static_cast<std::uint64_t>(b->w[i]) << bits;
        b->w[i + words + 1] |= static_cast<std::uint32_t>(t >> 32);
        b->w[i + words] = static_cast<std::uint32_t>(t);
    }
    std::memset(b->w, 0, sizeof(std::uint32_t) * static_cast<std::size_t>(words));
    b->n += words + 1;
    if (b->w[b->n - 1] == 0) --b->n;
}

void shr1(big* b) {
    for (int i = 0; i < b->n; ++i)
        b->w[i] = (b->w[i] >> 1) | (i + 1 < b->n ? b->w[i + 1] << 31 : 0);
    if (b->n && b->w[b->n - 1] == 0) --b->n;
}

int cmp(const big& a, const big& b) {
    if (a.n != b.n) return a.n < b.n ? -1 : 1;
    for (int i = a.n - 1; i >= 0; --i)
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
    return 0;
}

// a -= b, for a >= b.
void sub(big* a, const big& b) {
    std::int64_t borrow = 0;
    for (int i = 0; i < a->n; ++i) {
        std::int64_t t = static_cast<std::int64_t>(a->w[i]) - (i < b.n ? b.w[i] : 0) - borrow;
        borrow = t < 0;
        a->w[i] = static_cast<std::uint32_t>(t);
    }
    while (a->n && a->w[a->n - 1] == 0)
        --a->n;
}

int bitlen(const big& b) {
    return b.n ? 32 * b.n - std::countl_zero(b.w[b.n - 1]) : 0;
}

// floor(num / den), which must be below 2^bits (bits <= 63); the remainder is left in
// num.
std::uint64_t divide(big* num, const big& den, int bits) {
    big t = den;
    shl(&t, bits - 1);
    std::uint64_t q = 0;
    for (int i = bits - 1; i >= 0; --i) {
        if (cmp(*num, t) >= 0) {
            sub(num, t);
            q |= 1ull << i;
        }
        shr1(&t);
    }
    return q;
}

// num / den for num = a * 2^p and den = b * 2^-p: the powers of two moved to the side
// where they are whole.
void place(big* num, big* den, std::int64_t p) {
    if (p > 0)
        shl(num, p);
    else
        shl(den, -p);
}

// The nearest double of (a / b) * 2^e2 (a, b > 0); a and b are used up.
double nearest_ratio(big* a, big* b, std::int64_t e2) {
    // floor(log2) of the value is l or l - 1.
    std::int64_t l = bitlen(*a) - bitlen(*b) + e2;
    if (l > 1025) return __builtin_inf();  // 2^1024 and beyond
    if (l < -1076) return 0.0;             // below 2^-1076, under half the least denormal

    // q = floor(value / 2^k) holds 54 or 55 bits; the 53 of the significand (fewer for a
    // denormal), the round bit behind them and the rest make the rounding.
    std::int64_t k = l - 54;
    place(a, b, e2 - k);
    std::uint64_t q = divide(a, *b, 55);
    bool sticky = a->n != 0;
    std::int64_t drop = q >> 54 ? 2 : 1;
    if (k + drop < RT_DBL_ETINY) drop = RT_DBL_ETINY - k;  // a denormal's last place
    if (drop > 55) return 0.0;
    bool round = (q >> (drop - 1)) & 1;
    sticky |= (q & ((1ull << (drop - 1)) - 1)) != 0;
    std::uint64_t sig = q >> drop;
    std::int64_t last = k + drop;  // the binary exponent of the significand's last bit
    if (round && (sticky || (sig & 1))) ++sig;
    if (sig == 1ull << 53) {  // rounded up to the next power of two
        sig >>= 1;
        ++last;
    }
    // A normal sig's top bit at 2^1024 or above: beyond the doubles.
    if (last + RT_DBL_FRAC > RT_DBL_BIAS) return __builtin_inf();
    return rt_djoin(false, sig, static_cast<int>(last));
}

// The nearest double of d * 10^e10 (d > 0, d below 10^(DIGITS_KEPT + 1)):
// (a / b) * 2^e10 with a = d * 5^e10 or b = 5^-e10.
double nearest(const big& d, std::int64_t e10) {
    big a = d, b;
    set(&b, 1);
    if (e10 > 0)
        mulpow5(&a, e10);
    else
        mulpow5(&b, -e10);
    return nearest_ratio(&a, &b, e10);
}

// The nearest double of a decimal whose leading digit is at the decimal exponent lead,
// with the ends of the range settled first so that the numbers stay within bounds.
double bounded(const big& d, std::int64_t e10, std::int64_t lead) {
    if (lead >= LEAD_MAX) return __builtin_inf();
    if (lead < LEAD_MIN) return 0.0;
    return nearest(d, e10);
}

int digits_of(std::uint64_t m) {
    int n = 1;
    for (; m >= 10; m /= 10)
        ++n;
    return n;
}

}  // namespace

void rt_exactform(double x, std::uint64_t* m, int* e) {
    auto [sig, e2] = rt_dsplit(rt_dbits(x));
    // floor(log10 x) is q or q + 1.
    int b = e2 + 63 - std::countl_zero(sig);
    int q = rt_log10pow2(b);
    for (int e10 = q;; ++e10) {
        // n = floor(x * 10^(15 - e10)) = floor(sig * 5^s * 2^(e2 + s)), s = 15 - e10:
        // 10^15 <= n < 10^17, and below 10^16 where e10 is the right exponent.
        int s = 15 - e10;
        big num, den;
        set(&num, sig);
        set(&den, 1);
        if (s > 0)
            mulpow5(&num, s);
        else
            mulpow5(&den, -s);
        place(&num, &den, e2 + s);
        std::uint64_t n = divide(&num, den, 57);
        if (n >= 10000000000000000ull) continue;
        // Rounded to nearest on the remainder against half the divisor, ties to even.
        shl(&num, 1);
        int half = cmp(num, den);
        if (half > 0 || (half == 0 && (n & 1))) ++n;
        if (n == 10000000000000000ull) {
            n /= 10;
            ++e10;
        }
        *m = n;
        *e = e10;
        return;
    }
}

double rt_exactdecimal(std::uint64_t m, int e10) {
    big d;
    set(&d, m);
    return bounded(d, e10, e10 + digits_of(m) - 1);
}

double rt_exacttext(const char* text, std::int64_t exp) {
    big d;
    set(&d, 0);
    std::int64_t kept = 0;   // significant digits in d
    std::int64_t scale = 0;  // power of ten of d's last digit, before exp
    std::int64_t whole = 0;  // digits before the point behind the kept ones
    bool sticky = false;
    std::uint32_t chunk = 0, unit = 1;  // digits not yet in d, and 10^their count
    bool point = false;
    for (const char* p = text;; ++p) {
        if (*p == '.' && !point) {
            point = true;
            continue;
        }
        if (!rt_isdigit(*p)) break;
        unsigned digit = static_cast<unsigned>(*p - '0');
        if (kept == 0 && digit == 0) {  // a leading zero
            scale -= point;
            continue;
        }
        if (kept == DIGITS_KEPT) {
            sticky |= digit != 0;
            whole += !point;
            continue;
        }
        chunk = chunk * 10 + digit;
        unit *= 10;
        ++kept;
        scale -= point;
        if (unit == POW10_9) {
            muladd(&d, unit, chunk);
            chunk = 0;
            unit = 1;
        }
    }
    if (sticky) {  // a value strictly between the kept digits and their next
        chunk = chunk * 10 + 1;
        unit *= 10;
        ++kept;
        --scale;
    }
    if (unit > 1) muladd(&d, unit, chunk);
    if (d.n == 0) return 0.0;
    // exp is below 10^18 in magnitude, the counts below 2^62: the sums cannot overflow.
    std::int64_t e10 = scale + whole + exp;
    return bounded(d, e10, e10 + kept - 1);
}

double rt_exactratio(std::uint64_t hi, std::uint64_t lo, std::uint64_t d) {
    big a, b;
    set(&a, lo);
    if (hi != 0) {  // the high word above the low one's two 32-bit words
        a.w[0] = static_cast<std::uint32_t>(lo);
        a.w[1] = static_cast<std::uint32_t>(lo >> 32);
        a.n = 2;
        for (; hi; hi >>= 32)
            a.w[a.n++] = static_cast<std::uint32_t>(hi);
    }
    set(&b, d);
    return nearest_ratio(&a, &b, 0);
}
