// The real scan against the C library's strtod: for every text that rt_strtoreal
// accepts, strtod on the span it reports (copied and terminated) takes the whole span
// and gives the same bits. Input: the text, up to its first zero byte.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/fp/fpenv.h"
#include "runtime/num/realscan.h"

namespace {

constexpr std::size_t FUZZ_TEXT = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    char text[FUZZ_TEXT + 1], span[FUZZ_TEXT + 1];
    std::size_t n = size < FUZZ_TEXT ? size : FUZZ_TEXT;
    std::memcpy(text, data, n);
    text[n] = 0;
    double v;
    const char* end;
    if (rt_strtoreal(text, &v, &end) != 1) return 0;
    std::size_t used = static_cast<std::size_t>(end - text);
    std::memcpy(span, text, used);
    span[used] = 0;
    // strtod raises overflow and underflow for texts beyond the range; masked, as the
    // runtime masks them around its own calls.
    rt_fpsave save;
    rt_fphold(&save);
    char* stop;
    double want = std::strtod(span, &stop);
    rt_fpresume(&save);
    if (stop != span + used) std::abort();
    if (std::bit_cast<std::uint64_t>(want) != std::bit_cast<std::uint64_t>(v)) std::abort();
    return 0;
}
