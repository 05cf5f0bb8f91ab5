// vpr with any format code of up to 18 characters and any bits of a value: input byte
// 0 says whether there is a label, bytes 1 to 8 are the value, the rest the format
// code. No floating-point stop may happen.
#include <cstdlib>
#include <cstring>

#include "fuzz/harness.h"
#include "prompt/prompt.h"

namespace {

struct call {
    const char* label;
    alignas(8) char value[48];  // a double, an integer or a text, always terminated
    char fmt[19];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9) return 0;
    call c{};
    c.label = data[0] & 1 ? "Value" : "";
    std::memcpy(c.value, data + 1, 8);
    std::size_t n = size - 9 < 18 ? size - 9 : 18;
    std::memcpy(c.fmt, data + 9, n);  // a zero byte ends the format code early
    int status = fuzz_run(
        nullptr, 0,
        [](void* p) {
            call* c = static_cast<call*>(p);
            vpr(c->label, c->value, c->fmt);
        },
        &c);
    if (status != 0) std::abort();
    return 0;
}
