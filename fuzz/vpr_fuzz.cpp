// vpr with any format code of up to 18 characters and any bits of a value: input byte
// 0 says whether there is a label, bytes 1 to 8 are the value, the rest the format
// code. No floating-point stop may happen, and the text shown never passes the 39
// characters of the display.
#include <cstdlib>
#include <cstring>

#include "fuzz/harness.h"
#include "prompt/prompt.h"
#include "prompt/vpr_internal.h"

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
            vpr(c->label, static_cast<const void*>(c->value), c->fmt);  // any bits, any kind
            std::int8_t code = cf(c->fmt);
            if (code < 0) return;
            vpr_val x = vpr_fetch(code, c->value, c->fmt);
            char text[VPR_WORK];
            std::size_t shown = vpr_render(&x, text);
            if (shown >= VPR_TEXT) std::abort();
        },
        &c);
    if (status != 0) std::abort();
    return 0;
}
