// The whole dialogue fed arbitrary standard-input bytes. It may end with any of the
// floating-point stops (a divisor of zero, 0/0, 0 x infinity, an overflowing result),
// and with nothing else.
#include <cstdlib>

#include "app/dialogue.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int status = fuzz_run(
        data, size, [](void*) { sinebar_dialogue(); }, nullptr);
    if (status != 0 && status != 129 && status != 131 && status != 132) std::abort();
    return 0;
}
