#!/usr/bin/env python3
"""Writes prompt/engten.h: the powers of ten 10^k for k in [KMIN, KMAX] as the doubles
the engineering notation stage scales by, the same on every target. Run from the
repository root: python3 tools/engten.py > prompt/engten.h

The values are those x86-64 glibc's pow(10, k) gives, which the display has always
shown: each is 10^k rounded to the nearest double, ties to even, worked out exactly with
Python's integers (no platform pow), except at the two k where that pow is one unit in
the last place above the nearest double:
  k = 23:  10^23 lies exactly half way between two doubles; the even one is below it,
           pow gives the odd one above;
  k = 210: 10^210 lies 0.0008 of a unit below the half-way point; pow rounds up.
Nearer ties (10^126, 0.00014 of a unit below) pow rounds to the nearest, so no rule of a
margin around the half-way points gives these two: they are listed, and the generator
checks that each is one unit above the nearest and within 0.501 of a unit of 10^k.

Beside them, the steps of the rounded common logarithm near each power (LOG_EARLIER
below), so that the stage's exponent needs no platform log10 either."""

from decimal import Decimal, localcontext
from fractions import Fraction
import struct

KMIN, KMAX = -308, 308
ONE_UP = (23, 210)  # where the values are the neighbour above the nearest double

# Where the stage's exponent steps from k - 1 to k: the least double whose common
# logarithm, rounded to a double, is k or more (a value a little below 10^k has the
# exponent k already when its logarithm rounds up to k). The stage took its exponent
# from x86-64 glibc's log10, which rounds correctly near every power of ten but these:
# at the k of LOG_EARLIER its step comes that many doubles earlier (lower), at those of
# LOG_LATER later. The generator finds the correctly rounded step from Python's decimal
# logarithm at 60 digits and moves it by these.
LOG_EARLIER = {
    -303: 1, -300: 1, -298: 1, -297: 1, -296: 1, -293: 1, -287: 1, -282: 1, -279: 1,
    -274: 1, -271: 1, -257: 1, -251: 1, -248: 1, -244: 1, -239: 1, -238: 1, -234: 1,
    -231: 1, -217: 1, -208: 1, -205: 1, -204: 1, -189: 1, -188: 1, -186: 1, -183: 1,
    -182: 1, -181: 1, -180: 1, -166: 1, -163: 1, -157: 1, -142: 1, -141: 1, -139: 1,
    -133: 1, -130: 1, -127: 1, -125: 1, -124: 1, -99: 1, -93: 1, -92: 1, -88: 1, -83: 1,
    -77: 1, -75: 1, -72: 1, -71: 1, -67: 1, -66: 1, -60: 1, -50: 1, -49: 1, -40: 1,
    -34: 1, -20: 1, -15: 1, -14: 1, -6: 1, -4: 1, 3: 1, 6: 1, 9: 1, 12: 1, 18: 1, 19: 1,
    37: 1, 39: 1, 43: 1, 61: 1, 62: 1, 68: 1, 74: 1, 82: 1, 85: 1, 90: 1, 114: 1,
    119: 1, 120: 1, 121: 1, 127: 1, 150: 1, 152: 2, 155: 1, 158: 2, 164: 1, 169: 1,
    176: 1, 177: 1, 183: 1, 189: 1, 197: 1, 201: 1, 203: 1, 204: 1, 205: 1, 211: 1,
    213: 1, 216: 1, 217: 1, 220: 1, 225: 1, 228: 1, 229: 1, 239: 1, 255: 1, 257: 1,
    259: 1, 264: 1, 270: 1, 276: 1, 284: 1, 294: 1, 295: 1, 298: 1, 301: 1, 304: 1,
    307: 1,
}
LOG_LATER = {
    5: 1, 14: 1, 236: 1, 267: 1,
}
LOG_REACH = 3000  # the farthest a step may lie below 10^k, in doubles


def nearest_bits(x):
    """The bits of the double nearest the positive rational x, ties to even (within
    the double range, denormals included)."""
    e = x.numerator.bit_length() - x.denominator.bit_length()
    if Fraction(2) ** e > x:
        e -= 1
    # 2^e <= x < 2^(e + 1); the last place is 2^(e - 52), or 2^-1074 below 2^-1022.
    q = max(e, -1022) - 52
    scaled = x / Fraction(2) ** q
    n, rest = divmod(scaled.numerator, scaled.denominator)
    twice = 2 * rest
    if twice > scaled.denominator or (twice == scaled.denominator and n & 1):
        n += 1
    # n * 2^q: n below 2^53, or exactly 2^53 after rounding up (the next binade).
    if n >> 52 == 0:
        return n  # denormal: the field is 0
    return ((q + 52 + 1023) << 52) + (n - (1 << 52))


def value(bits):
    field, frac = bits >> 52, bits & ((1 << 52) - 1)
    if field == 0:
        return Fraction(frac) / Fraction(2) ** 1074
    return Fraction(frac + (1 << 52)) * Fraction(2) ** (field - 1075)


def hexfloat(bits):
    """The double in C's %a form: 0x1.8p+3, 0x1p+0, 0x0.73p-1022."""
    field, frac = bits >> 52, bits & ((1 << 52) - 1)
    digits = f"{frac:013x}".rstrip("0")
    point = "." + digits if digits else ""
    lead, exp = (0, -1022) if field == 0 else (1, field - 1023)
    return f"0x{lead}{point}p{exp:+d}"


def log10_rounds_to(bits, k):
    """Whether log10 of the double, rounded to a double, is k or more."""
    with localcontext() as ctx:
        ctx.prec = 60
        x = Decimal(struct.unpack("<d", struct.pack("<Q", bits))[0])  # exact
        return float(x.log10()) >= k  # float(): correctly rounded


def log_step(bits, k):
    """The least offset d (-LOG_REACH <= d <= 0) from the bits of eng_ten(k) whose
    double's logarithm rounds to k or more."""
    lo, hi = -LOG_REACH, 0
    assert log10_rounds_to(bits, k) and not log10_rounds_to(bits + lo, k), k
    while lo < hi:
        mid = (lo + hi) // 2
        if log10_rounds_to(bits + mid, k):
            hi = mid
        else:
            lo = mid + 1
    return lo - LOG_EARLIER.get(k, 0) + LOG_LATER.get(k, 0)


entries, steps = [], []
for k in range(KMIN, KMAX + 1):
    ten = Fraction(10) ** k
    bits = nearest_bits(ten)
    if k in ONE_UP:
        bits += 1
        ulp = value(bits) - value(bits - 1)
        assert value(bits - 1) <= ten < value(bits), k
        assert value(bits) - ten < Fraction(501, 1000) * ulp, k
    entries.append(hexfloat(bits))
    steps.append(log_step(bits, k))

print("// Generated by tools/engten.py; do not edit.")
print("//")
print("// The powers of ten 10^k, k from ENG_TEN_MIN to ENG_TEN_MAX, for the engineering")
print("// notation stage: its mantissa is the value times eng_ten(-exponent). Each is the")
print("// double nearest 10^k, ties to even, but for 10^23 and 10^210, one unit in the last")
print("// place above: the values the display has always scaled by, the same on every")
print("// target (the engineering tests check them against x86-64 glibc's pow).")
print("#pragma once")
print()
print("#include <bit>")
print("#include <cstdint>")
print()
print(f"constexpr int ENG_TEN_MIN = {KMIN};")
print(f"constexpr int ENG_TEN_MAX = {KMAX};")
print()
print("// clang-format off")
print("inline constexpr double ENG_TEN[] = {")
for i in range(0, len(entries), 4):
    print("    " + " ".join(e + "," for e in entries[i : i + 4]))
print("};")
print("// clang-format on")
print("static_assert(sizeof ENG_TEN / sizeof ENG_TEN[0] == ENG_TEN_MAX - ENG_TEN_MIN + 1);")
print()
print("// 10^k as the stage scales by it, for ENG_TEN_MIN <= k <= ENG_TEN_MAX.")
print("inline double eng_ten(int k) {")
print("    return ENG_TEN[k - ENG_TEN_MIN];")
print("}")
print()
print("// Where the exponent of a value near 10^k steps from k - 1 to k, for the floor of its")
print("// common logarithm: the least double whose logarithm rounds to k or more, so little")
print("// below 10^k that it lies within a few thousand doubles of it. Counted in doubles")
print("// from eng_ten(k), at most 0; the steps of the logarithm the display has always used,")
print("// x86-64 glibc's log10, which is the correctly rounded one but for a few k.")
print("// clang-format off")
print("inline constexpr short ENG_LOG_STEP[] = {")
cells = [f"{d}," for d in steps]
for i in range(0, len(cells), 14):
    print("    " + " ".join(cells[i : i + 14]))
print("};")
print("// clang-format on")
print("static_assert(sizeof ENG_LOG_STEP / sizeof ENG_LOG_STEP[0] == ENG_TEN_MAX - ENG_TEN_MIN + 1);")
print()
print("// The least double whose common logarithm rounds to k or more, for ENG_TEN_MIN <= k <=")
print("// ENG_TEN_MAX: a value near 10^k has the exponent k from it on, k - 1 below it.")
print("inline double eng_log_step(int k) {")
print("    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(eng_ten(k)) +")
print("                                 static_cast<std::int64_t>(ENG_LOG_STEP[k - ENG_TEN_MIN]));")
print("}")
