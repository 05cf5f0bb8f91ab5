// The exact decimal text of the half-way point between a positive double and the next
// one up, for the tests of the scans. The point takes one bit more than a double holds,
// and a long double is no wider than a double on some targets, so it is worked out here
// in whole numbers: the point is n * 2^k with n odd, which is n * 2^k itself for k >= 0
// and n * 5^-k / 10^-k below, and the digits of that product come from limbs of nine
// decimal digits each.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

// digits *= f, digits in limbs of 10^9 from the lowest; f below 2^32.
inline void halfway_multiply(std::vector<std::uint32_t>* digits, std::uint64_t f) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : *digits) {
        std::uint64_t v = limb * f + carry;
        limb = static_cast<std::uint32_t>(v % 1000000000);
        carry = v / 1000000000;
    }
    for (; carry != 0; carry /= 1000000000)
        digits->push_back(static_cast<std::uint32_t>(carry % 1000000000));
}

// "D.DDD...eX": every digit of the point, none of the zeros behind the last that is not
// zero, and the decimal exponent of the first. x is finite and positive.
inline std::string halfway_text(double x) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    int biased = static_cast<int>(bits >> 52);
    std::uint64_t m = bits & 0xFFFFFFFFFFFFFull;
    if (biased != 0) m |= 1ull << 52;
    // x = m * 2^(e), the point (2m + 1) * 2^(e - 1).
    int k = (biased == 0 ? 1 : biased) - 1075 - 1;
    std::uint64_t n = 2 * m + 1;
    std::vector<std::uint32_t> digits;
    for (; n != 0; n /= 1000000000)
        digits.push_back(static_cast<std::uint32_t>(n % 1000000000));
    for (int left = k; left > 0; left -= 29)
        halfway_multiply(&digits, 1ull << (left < 29 ? left : 29));
    for (int left = -k; left > 0; left -= 13) {
        std::uint64_t five = 1;
        for (int i = 0; i < (left < 13 ? left : 13); ++i)
            five *= 5;
        halfway_multiply(&digits, five);
    }
    std::string text = std::to_string(digits.back());
    for (std::size_t i = digits.size() - 1; i-- > 0;) {
        std::string limb = std::to_string(digits[i]);
        text += std::string(9 - limb.size(), '0') + limb;
    }
    long exponent = static_cast<long>(text.size()) - 1 + (k < 0 ? k : 0);
    text.erase(text.find_last_not_of('0') + 1);
    return text.substr(0, 1) + "." + text.substr(1) + "e" + std::to_string(exponent);
}
