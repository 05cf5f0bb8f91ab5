#!/usr/bin/env python3
"""Writes runtime/num/sinetab.h: the constants of the runtime's sine (runtime/num/sine.cpp) as
64-bit words, top word first. Run from the repository root:
python3 tools/sinetab.py > runtime/num/sinetab.h

- 2/pi to TWO_OVER_PI_WORDS words, rounded down, for the argument reduction;
- pi/4 to three words, rounded to nearest, which turns the reduced fraction of a quarter
  turn into radians;
- the Taylor coefficients 1/n! of sin(r)/r - 1 and 1 - cos(r) for |r| <= pi/4, rounded
  to nearest, in one word for the fast stage and in three for the accurate one, as many
  as the stage's truncation bound needs.

It also finds, by exact integer arithmetic, the double x with 0.75 <= |x| < 2^31 that
comes closest to a multiple of pi/2: for each binary exponent the least distance of
m * 2^(e+1) / pi to a whole number over the 2^52 significands m, through a count of
residues below a bound (a sum of floors, Euclid's algorithm) and a bisection on it. The
reduction carries 2/pi far enough for that closest approach."""

import math

PI_BITS = 1400
TWO_OVER_PI_WORDS = 5
FAST_WORDS, ACCURATE_WORDS = 1, 3
FAST_TRUNCATION, ACCURATE_TRUNCATION = 72, 200  # -log2 of the series' truncation bound


def arctan_inverse(x, one):
    """arctan(1/x) * one, for an integer x > 1, within a few units."""
    total = term = one // x
    x2, n, sign = x * x, 1, -1
    while term:
        term //= x2
        n += 2
        total += sign * (term // n)
        sign = -sign
    return total


def pi_scaled(bits):
    """pi * 2^bits rounded down (Machin's formula with 64 guard bits)."""
    one = 1 << (bits + 64)
    p = 4 * (4 * arctan_inverse(5, one) - arctan_inverse(239, one))
    return p >> 64


PI = pi_scaled(PI_BITS)  # pi ~ PI / 2^PI_BITS, within 2^-(PI_BITS - 1)


def words(value, count):
    return [(value >> (64 * (count - 1 - i))) & ((1 << 64) - 1) for i in range(count)]


def round_div(num, den):
    return (2 * num + den) // (2 * den)


def floor_sum(n, m, a, b):
    """The sum of floor((a * i + b) / m) over 0 <= i < n, for a, b >= 0 and m > 0."""
    total = 0
    while True:
        if a >= m:
            total += n * (n - 1) // 2 * (a // m)
            a %= m
        if b >= m:
            total += n * (b // m)
            b %= m
        top = a * n + b
        if top < m:
            return total
        n, b, m, a = top // m, top % m, a, m


def residues_below(n, m, a, b, v):
    """How many 0 <= i < n have (a * i + b) mod m < v, for 1 <= v <= m."""
    return floor_sum(n, m, a, b) - floor_sum(n, m, a, b - v + m) + n


def least_residue(n, m, a, b):
    """The least (a * i + b) mod m over 0 <= i < n, and the least i that gives it."""
    lo, hi = 1, m
    while lo < hi:
        mid = (lo + hi) // 2
        lo, hi = (lo, mid) if residues_below(n, m, a, b, mid) else (mid + 1, hi)
    least = lo - 1
    lo, hi = 1, n
    while lo < hi:
        mid = (lo + hi) // 2
        lo, hi = (lo, mid) if residues_below(mid, m, a, b, least + 1) else (mid + 1, hi)
    return least, lo - 1


def closest_approach(turns):
    """(m, e, distance): x = m * 2^e, 0.75 <= x < 2^31, whose x * 2/pi / turns is nearest
    a whole number (turns 1: a multiple of pi/2; 2: of pi), and that distance as an exact
    fraction (numerator, denominator) of that period."""
    k = 480  # 2^(e+1)/pi to k fraction bits: the error of m times it stays below 2^-420
    scale = 1 << k
    best = None
    for e in range(-53, -21):
        a = (1 << (e + 1 + k + PI_BITS)) // (PI * turns)
        b = (a << 52) % scale
        for mul, add in ((a, b), (scale - a, (scale - b) % scale)):  # below and above
            _, i = least_residue(1 << 52, scale, mul, add)
            m = (1 << 52) + i
            if m * 2.0**e < 0.75:
                continue
            num = m << max(0, e + 1 + PI_BITS)  # m * 2^(e+1) / pi exactly, from PI
            den = (PI * turns) << max(0, -(e + 1 + PI_BITS))
            whole = round_div(num, den)
            dist = (abs(num - whole * den), den)
            if best is None or dist[0] * best[2][1] < best[2][0] * dist[1]:
                best = (m, e, dist)
    return best


def coefficients(first, count, bits):
    return [round_div(1 << bits, math.factorial(first + 2 * i)) for i in range(count)]


def terms(first, truncation):
    """How many coefficients 1/first!, 1/(first+2)!, ... bring the series for |r| <= pi/4
    within 2^-truncation: the next term z^n / (first + 2n)! is the bound (the terms
    alternate and fall)."""
    zmax = (math.pi / 4) ** 2
    n = 1
    while zmax ** (n + 1) / math.factorial(first + 2 * n) >= 2.0**-truncation:
        n += 1
    return n


m, e, (num, den) = closest_approach(1)
dist_bits = math.log2(num / den)
x = m * 2.0**e
m2, e2, (num2, den2) = closest_approach(2)
dist2_bits = math.log2(num2 / den2)
two_over_pi = (1 << (PI_BITS + 1 + 64 * TWO_OVER_PI_WORDS)) // PI
pi_over_4 = round_div(PI << (64 * ACCURATE_WORDS), 1 << (PI_BITS + 2))
sin_fast, cos_fast = terms(3, FAST_TRUNCATION), terms(2, FAST_TRUNCATION)
sin_acc, cos_acc = terms(3, ACCURATE_TRUNCATION), terms(2, ACCURATE_TRUNCATION)


def emit_words(name, values, count, first):
    """A table of 1/n! for n = first, first + 2, ...; each row named by its n (which also
    keeps clang-format from packing one-word rows)."""
    rows = [", ".join(f"0x{w:016X}u" for w in words(v, count)) for v in values]
    if count == 1:
        print(f"constexpr std::uint64_t {name}[{len(values)}] = {{")
        for i, r in enumerate(rows):
            print(f"    {r},  // 1/{first + 2 * i}!")
    else:
        print(f"constexpr std::uint64_t {name}[{len(values)}][{count}] = {{")
        for i, r in enumerate(rows):
            print(f"    {{{r}}},  // 1/{first + 2 * i}!")
    print("};")


print("// Generated by tools/sinetab.py; do not edit.")
print("//")
print("// The constants of the runtime's sine, 64-bit words, top word first.")
print("//")
print("// The double of 0.75 <= |x| < 2^31 closest to a multiple of pi/2 is")
print(f"// x = {float.hex(x)} ({m} * 2^{e}): x * 2/pi lies 2^{dist_bits:.2f} from a")
print(f"// whole number, so the reduced argument is at least 2^{dist_bits + math.log2(math.pi / 2):.2f}")
print("// (its sine rounds to one). The closest to a multiple of pi, where the sine is smallest,")
print(f"// is x = {float.hex(m2 * 2.0**e2)}: x / pi lies 2^{dist2_bits:.2f} from a whole number,")
print(f"// the reduced argument 2^{dist2_bits + math.log2(math.pi):.2f}.")
print("#pragma once")
print()
print("#include <cstdint>")
print()
print("// -log2 of the least distance of x * 2/pi from a whole number, rounded down.")
print(f"constexpr int RT_SIN_CLOSEST_BITS = {math.floor(-dist_bits)};")
print()
reduction_bits = 64 * TWO_OVER_PI_WORDS - 31 + math.floor(dist_bits)
assert reduction_bits > 64 * ACCURATE_WORDS + 32
print(f"// floor(2/pi * 2^{64 * TWO_OVER_PI_WORDS}): for |x| < 2^31 the product's error stays below")
print(f"// 2^{31 - 64 * TWO_OVER_PI_WORDS}, 2^-{reduction_bits} of the least reduced argument.")
print(f"constexpr std::uint64_t RT_TWO_OVER_PI[{TWO_OVER_PI_WORDS}] = {{")
for i, w in enumerate(words(two_over_pi, TWO_OVER_PI_WORDS)):
    print(f"    0x{w:016X}u,  // bits {64 * i + 1} to {64 * i + 64}")
print("};")
print()
print(f"// pi/4 * 2^{64 * ACCURATE_WORDS}, rounded to nearest.")
print(f"constexpr std::uint64_t RT_PI_OVER_4[{ACCURATE_WORDS}] = {{")
for i, w in enumerate(words(pi_over_4, ACCURATE_WORDS)):
    print(f"    0x{w:016X}u,  // bits {64 * i + 1} to {64 * i + 64}")
print("};")
print()
print(f"// 2^{64 * FAST_WORDS} / n! for n = 3, 5, ..., {1 + 2 * sin_fast} and n = 2, 4, ..., {2 * cos_fast};")
print(f"// the next term stays below 2^-{FAST_TRUNCATION} for |r| <= pi/4.")
emit_words("RT_SIN_FAST", coefficients(3, sin_fast, 64 * FAST_WORDS), FAST_WORDS, 3)
emit_words("RT_COS_FAST", coefficients(2, cos_fast, 64 * FAST_WORDS), FAST_WORDS, 2)
print()
print(f"// 2^{64 * ACCURATE_WORDS} / n! for n = 3, 5, ..., {1 + 2 * sin_acc} and n = 2, 4, ..., {2 * cos_acc};")
print(f"// the next term stays below 2^-{ACCURATE_TRUNCATION} for |r| <= pi/4.")
emit_words("RT_SIN_ACCURATE", coefficients(3, sin_acc, 64 * ACCURATE_WORDS), ACCURATE_WORDS, 3)
emit_words("RT_COS_ACCURATE", coefficients(2, cos_acc, 64 * ACCURATE_WORDS), ACCURATE_WORDS, 2)
