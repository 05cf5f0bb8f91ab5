// The floating-point stop's system layer on Windows x86-64: a trap arrives as a
// structured exception, caught by a vectored exception handler before any frame's
// handler. The environment is the processor's (fpunit.cpp).
#include <windows.h>

#include <cstdint>

#include "runtime/fp/fpenv.h"
#include "runtime/fp/fpunit.h"
#include "runtime/fp/sysfp.h"

namespace {

// The exception bits of the x87 status and control words and of MXCSR (whose masks
// stand 7 bits above its flags): invalid, divide by zero, overflow.
constexpr unsigned FP_INVALID = 0x01;
constexpr unsigned FP_ZERODIVIDE = 0x04;
constexpr unsigned FP_OVERFLOW = 0x08;
constexpr unsigned MXCSR_MASK_SHIFT = 7;

void (*fp_stop)(int kind);

// The first of invalid, divide by zero and overflow among the raised, unmasked bits;
// 0 for none.
int first(unsigned raised) {
    if (raised & FP_INVALID) return RT_FP_INVALID;
    if (raised & FP_ZERODIVIDE) return RT_FP_ZERODIVIDE;
    if (raised & FP_OVERFLOW) return RT_FP_OVERFLOW;
    return 0;
}

// The kind of a floating-point exception, from the units' own state in the context:
// Windows names only one of several pending x87 exceptions, and for SSE says "multiple
// traps" (wine names the kind instead). 0 for an exception that is not one of the three
// trapped kinds (an integer division by zero, or an underflow or inexact trap the host
// armed itself): that one goes on to the handlers that would see it without the runtime.
int kind_of(const EXCEPTION_POINTERS* e) {
    switch (e->ExceptionRecord->ExceptionCode) {
        case STATUS_FLOAT_MULTIPLE_TRAPS:
        case STATUS_FLOAT_MULTIPLE_FAULTS:
        case STATUS_FLOAT_INVALID_OPERATION:
        case STATUS_FLOAT_STACK_CHECK:
        case STATUS_FLOAT_DIVIDE_BY_ZERO:
        case STATUS_FLOAT_OVERFLOW: {
            const CONTEXT* c = e->ContextRecord;
            unsigned sse = c->MxCsr & ~(c->MxCsr >> MXCSR_MASK_SHIFT);
            unsigned x87 = c->FltSave.StatusWord & ~c->FltSave.ControlWord;
            return first(sse | x87);
        }
        default:
            return 0;
    }
}

LONG CALLBACK on_exception(EXCEPTION_POINTERS* e) {
    int kind = kind_of(e);
    if (kind == 0) return EXCEPTION_CONTINUE_SEARCH;
    fp_stop(kind);
    return EXCEPTION_CONTINUE_SEARCH;  // not reached: the stop ends the process
}

}  // namespace

void rt_sysfpinit(void (*stop)(int kind)) {
    if (!fp_stop) AddVectoredExceptionHandler(1, on_exception);
    fp_stop = stop;
    rt_fpunitinit();
}
