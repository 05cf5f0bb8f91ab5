// The same bytes and bits on every target: the same pseudo-random reals, floats and
// doubles of every magnitude, ties at the 16th and the 17th digit among them, shown by
// the display under several codes, counted by ndec and scanned back, and the sines of
// arguments of every magnitude below 2^31, must give what they give on x86-64. What x86-64 gave is
// kept as one digest for each block of values in tests/data/same-on-every-target.txt (written by
// tools/same-digests on x86-64).
//
// On a difference, SINEBAR_SAME_DUMP=file writes every record, one line a value, to
// compare with the same file made on x86-64.
#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "prompt/engten.h"
#include "prompt/prompt.h"
#include "prompt/vpr_internal.h"
#include "runtime/fmt/format.h"
#include "runtime/fp/fpenv.h"
#include "runtime/num/narrow.h"
#include "runtime/num/realscan.h"
#include "runtime/num/rtmath.h"
#include "runtime/num/scan.h"
#include "tests/support/support.h"

namespace {

constexpr int VALUES = 24000;
constexpr int SINES = 4000;  // sines, after the values
constexpr int BLOCK = 1000;  // values or sines to a digest

const char* const DOUBLE_CODES[] = {"lf", "le", "lg", "lE mm", "%.3lf", "%+.12le", "%#lg"};
const char* const FLOAT_CODES[] = {"f", "e", "g", "%.2f"};

// Values from a xorshift generator and exact operations only (no libm), so that every
// target makes the same ones.
struct values {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;

    std::uint64_t bits() { return next(&state); }
    int below(int n) { return static_cast<int>(bits() % static_cast<unsigned>(n)); }

    // A decimal of digits significant digits ending in last (-1: any), at the decimal
    // exponent of its first digit x, read by the runtime's scan.
    double decimal(int digits, int x, int last = -1) {
        std::uint64_t m = 1 + static_cast<std::uint64_t>(below(9));
        for (int i = 1; i < digits; ++i)
            m = m * 10 + static_cast<std::uint64_t>(below(10));
        if (last >= 0) m = m / 10 * 10 + static_cast<std::uint64_t>(last);
        return rt_decimal(m, x - digits + 1, bits() & 1);
    }

    // A double whose exact decimal has the given significant digits (17 or 18), the last
    // a 5: n / 2^p with n odd has p decimals, the last a 5, and the digits asked for when
    // n / 2^p lies in [10^(digits - 1 - p), 10^(digits - p)).
    double tie(int digits) {
        int p = digits - 16 + below(22 - (digits - 16));  // n below 2^53
        int x = digits - 1 - p;                           // 10^x <= n / 2^p
        std::uint64_t scale = 1;
        for (int i = 0; i < (x < 0 ? -x : x); ++i)
            scale *= 10;
        std::uint64_t lo = x >= 0 ? scale << p : ((1ull << p) + scale - 1) / scale;
        std::uint64_t hi = 10 * lo < (1ull << 53) ? 10 * lo : 1ull << 53;
        std::uint64_t n = (lo + bits() % (hi - lo)) | 1;
        double unit = std::bit_cast<double>(static_cast<std::uint64_t>(1023 - p) << 52);  // 2^-p
        return static_cast<double>(n) * unit * (bits() & 1 ? -1 : 1);
    }

    double real(int kind) {
        switch (kind) {
            case 0: {  // any finite bits
                std::uint64_t b;
                do {
                    b = bits();
                } while ((b & 0x7FF0000000000000ull) == 0x7FF0000000000000ull);
                return std::bit_cast<double>(b);
            }
            case 1:  // a denormal
                return std::bit_cast<double>(bits() & 0x800FFFFFFFFFFFFFull);
            case 2: {                       // typed: a few digits, at any exponent
                int digits = 1 + below(9);  // drawn one after the other, on every compiler
                return decimal(digits, below(640) - 325);
            }
            case 3:  // a tie at the 16th digit, or at the 17th
                return tie(bits() & 1 ? 17 : 18);
            case 4:  // a 17-digit decimal ending in 5: the 16 digits round near a tie
                return decimal(17, below(640) - 325, 5);
            case 5:  // a 16-digit decimal ending in 5: a shorter display rounds a tie
                return decimal(16, below(640) - 325, 5);
            default: {  // next to a power of ten, within the steps of its logarithm
                int k = below(ENG_TEN_MAX - ENG_TEN_MIN - 1) + ENG_TEN_MIN + 1;
                std::int64_t d = below(4) == 0 ? below(7) - 3 : -below(700);
                auto b = static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(eng_ten(k)));
                return std::bit_cast<double>(static_cast<std::uint64_t>(b + d));
            }
        }
    }

    float single(int kind) {
        if (kind == 0) {  // any finite bits
            std::uint32_t b;
            do {
                b = static_cast<std::uint32_t>(bits());
            } while ((b & 0x7F800000u) == 0x7F800000u);
            return std::bit_cast<float>(b);
        }
        double d = real(kind);  // in range: rounded to the nearest float, ties to even
        return rt_beyond_float(d) ? 1.5f : static_cast<float>(d);
    }
};

// The display's text made readable by the scan: no grouping, " E" as "e".
std::string scannable(const char* text) {
    std::string s;
    for (const char* p = text; *p; ++p) {
        if (*p == ',') continue;
        if (p[0] == ' ' && p[1] == 'E') {
            s += 'e';
            ++p;
            continue;
        }
        s += *p;
    }
    return s;
}

// One value's record: for each code the text shown, ndec's count and the bits the text
// scans back to; and the bits of its 17 digits scanned back.
template <typename T>
void record(T v, const char* const* codes, std::size_t n, std::string* line) {
    constexpr std::int8_t code = sizeof(T) == sizeof(float) ? CF_FLOAT : CF_DOUBLE;
    char buf[VPR_WORK + 32];
    std::snprintf(
        buf, sizeof buf, "%016" PRIx64 ":",
        static_cast<std::uint64_t>(sizeof(T) == sizeof(float)
                                       ? std::bit_cast<std::uint32_t>(static_cast<float>(v))
                                       : std::bit_cast<std::uint64_t>(static_cast<double>(v))));
    *line += buf;
    for (std::size_t i = 0; i < n; ++i) {
        vpr_val x = vpr_fetch(code, &v, codes[i]);
        char text[VPR_WORK];
        vpr_render(&x, text);
        double back = 0;
        const char* end;
        std::string s = scannable(text);
        rt_strtoreal(s.c_str(), &back, &end);
        std::snprintf(buf, sizeof buf, " [%s] %d %016" PRIx64, text, ndec(&v, codes[i]),
                      std::bit_cast<std::uint64_t>(back));
        *line += buf;
    }
    char digits[40];
    rt_snprintf(digits, sizeof digits, "%.17g", rt_real(static_cast<double>(v)));
    double back = 0;
    const char* end;
    rt_strtoreal(digits, &back, &end);
    std::snprintf(buf, sizeof buf, " %s %016" PRIx64, digits, std::bit_cast<std::uint64_t>(back));
    *line += buf;
}

// An argument of the sine below 2^31: any magnitude from 2^-30 on, or next to a multiple
// of pi/2 (the double nearest pi/2 times a whole number, moved by a few units).
double sine_argument(values* gen) {
    std::uint64_t b = gen->bits();
    if (b & 1) {
        double k = static_cast<double>(1 + gen->bits() % 1300000000u);
        auto near =
            static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(k * 0x1.921fb54442d18p+0));
        return std::bit_cast<double>(static_cast<std::uint64_t>(near + gen->below(9) - 4));
    }
    auto e = static_cast<std::uint64_t>(1023 - 30 + gen->below(61));
    return std::bit_cast<double>((gen->bits() & 0x800FFFFFFFFFFFFFull) | e << 52);
}

// FNV-1a over the bytes of a block's records.
std::uint64_t digest(const std::string& s) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : s)
        h = (h ^ c) * 0x100000001B3ull;
    return h;
}

std::vector<std::string> blocks() {
    values gen;
    std::vector<std::string> out;
    std::string block;
    for (int i = 0; i < VALUES; ++i) {
        std::string line;
        int kind = i % 7;
        if (i % 3 == 2)
            record(gen.single(kind), FLOAT_CODES, std::size(FLOAT_CODES), &line);
        else
            record(gen.real(kind), DOUBLE_CODES, std::size(DOUBLE_CODES), &line);
        block += line + "\n";
        if ((i + 1) % BLOCK == 0) out.push_back(std::move(block)), block.clear();
    }
    for (int i = 0; i < SINES; ++i) {  // the argument's bits and its sine's
        double x = sine_argument(&gen);
        char line[40];
        std::snprintf(line, sizeof line, "%016" PRIx64 " %016" PRIx64 "\n",
                      std::bit_cast<std::uint64_t>(x), std::bit_cast<std::uint64_t>(rt_sin(x)));
        block += line;
        if ((i + 1) % BLOCK == 0) out.push_back(std::move(block)), block.clear();
    }
    return out;
}

TEST(same_on_every_target, display_count_scan_and_sine_as_on_x86_64) {
    std::vector<std::string> got = blocks();
    if (const char* dump = std::getenv("SINEBAR_SAME_DUMP")) {
        std::ofstream f(dump, std::ios::binary);
        for (const std::string& b : got)
            f << b;
    }
    if (const char* out = std::getenv("SINEBAR_SAME_RECORD")) {  // tools/same-digests
        std::ofstream f(out, std::ios::binary);
        f << "# block digest: FNV-1a of the records of " << BLOCK << " values, made on x86-64\n";
        for (std::size_t i = 0; i < got.size(); ++i) {
            char line[40];
            std::snprintf(line, sizeof line, "%zu %016" PRIx64 "\n", i, digest(got[i]));
            f << line;
        }
    }
    std::ifstream f(TESTDATA_DIR "/same-on-every-target.txt");
    ASSERT_TRUE(f) << "no recorded digests";
    std::string line;
    std::size_t checked = 0;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::size_t i;
        std::uint64_t want;
        ASSERT_EQ(2, std::sscanf(line.c_str(), "%zu %" SCNx64, &i, &want)) << line;
        ASSERT_LT(i, got.size());
        EXPECT_EQ(want, digest(got[i]))
            << "block " << i << " (values " << i * BLOCK << " to " << (i + 1) * BLOCK - 1
            << ") differs; its first record: " << got[i].substr(0, got[i].find('\n'));
        ++checked;
    }
    EXPECT_EQ(got.size(), checked) << "a digest for every block";
}

}  // namespace
