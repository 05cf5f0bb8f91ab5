// The processor's part of the floating-point environment: what rt_fpinit sets, the hold
// of fpenv.h's rt_fphold and the library's own modes of rt_fpcall. On x86, arm64, 32-bit
// arm, 64-bit POWER and s390x through the registers of fpunit.h, on every other
// processor through <fenv.h> (which glibc keeps in libm, so only there does the runtime
// need libm for its environment).
#include "runtime/fp/fpunit.h"

#include <cstring>

#include "runtime/fp/fpenv.h"
#if RT_FPU_PPC64
#include <sys/prctl.h>
#elif !RT_FPU_X86 && !RT_FPU_ARM64 && !RT_FPU_S390X && !RT_FPU_ARM32
#include <fenv.h>

#include "runtime/io/libc_calls.h"
#endif

namespace {

#if RT_FPU_X86
// The modes rt_fpinit sets: invalid, zero divide and overflow unmasked, the others masked.
constexpr std::uint32_t MXCSR_INIT = RT_MXCSR_DM | RT_MXCSR_UM | RT_MXCSR_PM;
constexpr std::uint16_t X87_INIT = RT_X87_DM | RT_X87_UM | RT_X87_PM | RT_X87_PRECISION;
#elif RT_FPU_ARM64
constexpr std::uint64_t FPCR_TRAPS = RT_FPCR_IOE | RT_FPCR_DZE | RT_FPCR_OFE;
constexpr std::uint64_t FPCR_ALL_TRAPS = FPCR_TRAPS | RT_FPCR_UFE | RT_FPCR_IXE | RT_FPCR_IDE;
#elif RT_FPU_S390X
constexpr std::uint32_t FPC_TRAPS = RT_FPC_IM | RT_FPC_ZM | RT_FPC_OM;
constexpr std::uint32_t FPC_ALL_TRAPS = FPC_TRAPS | RT_FPC_UM | RT_FPC_XM | RT_FPC_QM;
#elif RT_FPU_ARM32
constexpr std::uint32_t FPSCR_TRAPS = RT_FPSCR_IOE | RT_FPSCR_DZE | RT_FPSCR_OFE;
constexpr std::uint32_t FPSCR_ALL_TRAPS = FPSCR_TRAPS | RT_FPSCR_UFE | RT_FPSCR_IXE | RT_FPSCR_IDE;
#elif RT_FPU_PPC64
constexpr std::uint64_t PPC_TRAPS = RT_PPC_VE | RT_PPC_ZE | RT_PPC_OE;
constexpr std::uint64_t PPC_ENABLES = PPC_TRAPS | RT_PPC_UE | RT_PPC_XE;
constexpr std::uint64_t PPC_LOW = 0xFFFFFFFF;  // the word of the binary unit
#else
constexpr int FP_TRAPS = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
static_assert(sizeof(fenv_t) <= sizeof(rt_fpsave::word), "rt_fpsave holds a fenv_t");
#endif

}  // namespace

// The traps serve the host's own arithmetic only: the library's stops are explicit
// checks. A processor without floating-point traps (most arm64 ones: the enable bits
// read back as zero) leaves them masked, and the host's own invalid operations,
// divisions by zero and overflows then give NaNs and infinities without a stop; the
// library and the dialogue stop as anywhere. All three or none: no kind traps while
// another passes.

#if RT_FPU_X86
// Both units: the x87 rounds to nearest with the 64-bit significand.
void rt_fpunitinit() {
    rt_x87clear();  // a flag left set would trap at the next x87 instruction
    std::uint16_t cw = rt_x87cw() & ~(RT_X87_MASKS | RT_X87_PRECISION | RT_X87_ROUND);
    rt_setx87cw(static_cast<std::uint16_t>(cw | X87_INIT));
    rt_setmxcsr(MXCSR_INIT);
}

// Both units' control words are saved and all exceptions masked; the resume clears the
// flags raised meanwhile before the old masks return, so none of them traps later.
// (feholdexcept and fesetenv do the same through the whole x87 environment, several
// times slower.) The SSE control and status word is word[0], the x87 control word word[1].
void rt_fphold(rt_fpsave* save) {
    std::uint32_t mxcsr = rt_mxcsr();
    std::uint16_t x87_cw = rt_x87cw();
    save->word[0] = mxcsr;
    save->word[1] = x87_cw;
    rt_setmxcsr((mxcsr | RT_MXCSR_MASKS) & ~RT_MXCSR_FLAGS);
    rt_setx87cw(x87_cw | RT_X87_MASKS);
}

void rt_fpresume(const rt_fpsave* save) {
    rt_x87clear();
    rt_setmxcsr(static_cast<std::uint32_t>(save->word[0]) & ~RT_MXCSR_FLAGS);
    rt_setx87cw(static_cast<std::uint16_t>(save->word[1]));
}

// MXCSR in word[0], the x87 environment in the words behind. The x87 keeps the host's
// precision; its flags are the host's, masked until the leave.
void rt_fpenter(rt_fpsave* host) {
    rt_x87env x87;
    host->word[0] = rt_mxcsr();
    rt_x87save(&x87);
    std::memcpy(&host->word[1], &x87, sizeof x87);
    rt_setmxcsr(RT_MXCSR_MASKS);
    rt_setx87cw(static_cast<std::uint16_t>((x87.cw & ~RT_X87_ROUND) | RT_X87_MASKS));
}

void rt_fpleave(const rt_fpsave* host) {
    rt_x87env x87;
    std::memcpy(&x87, &host->word[1], sizeof x87);
    rt_x87load(&x87);
    rt_setmxcsr(static_cast<std::uint32_t>(host->word[0]));
}

// On 32-bit x86 (64-bit x86 loads MXCSR alone, inline) MXCSR whole, its modes unchanged,
// and the x87's flags, cleared when the host had none, else through the stored environment (the x87
// has no instruction that loads its status word alone).
#if defined(__i386__)
void rt_fpsetstatus(std::uint64_t status) {
    rt_setmxcsr(static_cast<std::uint32_t>(status));
    auto flags = static_cast<std::uint16_t>(status >> 32);
    if (flags == 0) {
        rt_x87clear();
        return;
    }
    rt_x87env x87;
    rt_x87save(&x87);
    x87.sw = static_cast<std::uint16_t>((x87.sw & ~RT_X87_FLAGS) | flags);
    rt_x87load(&x87);
}
#endif

#elif RT_FPU_ARM64
// FPCR all zero but the trap enables: to nearest, no flush to zero, no default NaN, none
// of the alternative handling of the newer processors.
void rt_fpunitinit() {
    rt_setfpsr(0);
    rt_setfpcr(FPCR_TRAPS);
    if ((rt_fpcr() & FPCR_TRAPS) != FPCR_TRAPS) rt_setfpcr(0);
}

// FPCR in word[0], FPSR in word[1]; the resume puts both back, the flags raised
// meanwhile dropped.
void rt_fphold(rt_fpsave* save) {
    save->word[0] = rt_fpcr();
    save->word[1] = rt_fpsr();
    rt_setfpcr(save->word[0] & ~FPCR_ALL_TRAPS);
    rt_setfpsr(0);
}

void rt_fpresume(const rt_fpsave* save) {
    rt_setfpsr(save->word[1]);
    rt_setfpcr(save->word[0]);
}

void rt_fpenter(rt_fpsave* host) {
    host->word[0] = rt_fpcr();
    host->word[1] = rt_fpsr();
    rt_setfpcr(0);
}

void rt_fpleave(const rt_fpsave* host) {
    rt_fpresume(host);
}

void rt_fpsetstatus(std::uint64_t status) {
    rt_setfpsr(status);
}

#elif RT_FPU_S390X
// FPC all zero but the three trap enables: to nearest (the decimal rounding too), the
// flags and the data-exception code cleared.
void rt_fpunitinit() {
    rt_setfpc(FPC_TRAPS);
}

// The whole FPC in word[0]; the resume puts it back, the flags raised meanwhile dropped.
void rt_fphold(rt_fpsave* save) {
    std::uint32_t fpc = rt_fpc();
    save->word[0] = fpc;
    rt_setfpc(fpc & ~FPC_ALL_TRAPS & ~0x00FFFF00u);
}

void rt_fpresume(const rt_fpsave* save) {
    rt_setfpc(static_cast<std::uint32_t>(save->word[0]));
}

void rt_fpenter(rt_fpsave* host) {
    host->word[0] = rt_fpc();
    rt_setfpc(0);
}

void rt_fpleave(const rt_fpsave* host) {
    rt_fpresume(host);
}

void rt_fpsetstatus(std::uint64_t status) {
    rt_setfpc(static_cast<std::uint32_t>(status));
}

#elif RT_FPU_ARM32
// FPSCR without flags, modes or trap enables but the three: to nearest, no flush to zero,
// no default NaN. The rest (the vector length and stride, the half-precision format, the
// comparison's flags) stays.
void rt_fpunitinit() {
    std::uint32_t rest = rt_fpscr() & ~(RT_FPSCR_FLAGS | RT_FPSCR_MODES | FPSCR_ALL_TRAPS);
    rt_setfpscr(rest | FPSCR_TRAPS);
    if ((rt_fpscr() & FPSCR_TRAPS) != FPSCR_TRAPS) rt_setfpscr(rest);
}

// The whole FPSCR in word[0]; the resume puts it back, the flags raised meanwhile dropped.
void rt_fphold(rt_fpsave* save) {
    std::uint32_t fpscr = rt_fpscr();
    save->word[0] = fpscr;
    rt_setfpscr(fpscr & ~(RT_FPSCR_FLAGS | FPSCR_ALL_TRAPS));
}

void rt_fpresume(const rt_fpsave* save) {
    rt_setfpscr(static_cast<std::uint32_t>(save->word[0]));
}

void rt_fpenter(rt_fpsave* host) {
    std::uint32_t fpscr = rt_fpscr();
    host->word[0] = fpscr;
    rt_setfpscr(fpscr & ~(RT_FPSCR_MODES | FPSCR_TRAPS));
}

void rt_fpleave(const rt_fpsave* host) {
    rt_fpresume(host);
}

void rt_fpsetstatus(std::uint64_t status) {
    rt_setfpscr(static_cast<std::uint32_t>(status));
}

#elif RT_FPU_PPC64
// The binary unit's word of FPSCR without flags: to nearest, IEEE mode, the three traps
// enabled, and the process told to take them (precise), as the kernel delivers none
// otherwise. The decimal unit's word stays.
void rt_fpunitinit() {
    rt_setppcfpscr((rt_ppcfpscr() & ~PPC_LOW) | PPC_TRAPS);
    prctl(PR_SET_FPEXC, PR_FP_EXC_PRECISE);
}

// The whole FPSCR in word[0]; the resume puts it back, the flags raised meanwhile dropped.
void rt_fphold(rt_fpsave* save) {
    std::uint64_t fpscr = rt_ppcfpscr();
    save->word[0] = fpscr;
    rt_setppcfpscr((fpscr & ~PPC_LOW) | (fpscr & RT_PPC_CONTROL & ~PPC_ENABLES));
}

void rt_fpresume(const rt_fpsave* save) {
    rt_setppcfpscr(save->word[0]);
}

void rt_fpenter(rt_fpsave* host) {
    std::uint64_t fpscr = rt_ppcfpscr();
    host->word[0] = fpscr;
    rt_setppcfpscr(fpscr & ~RT_PPC_CONTROL);
}

void rt_fpleave(const rt_fpsave* host) {
    rt_fpresume(host);
}

void rt_fpsetstatus(std::uint64_t status) {
    rt_setppcfpscr(status);
}

#else
// Through <fenv.h>: the rounding, the flags and the traps it knows. A mode it does not
// name (a flush to zero of the processor's own) is not seen. A C library without
// feenableexcept (musl; glibc on riscv64, whose call is a stub that always fails) arms
// no trap, as a processor without them.
void rt_fpunitinit() {
    fesetround(FE_TONEAREST);
    feclearexcept(FE_ALL_EXCEPT);
#if RT_HAVE_FEENABLEEXCEPT
    if (feenableexcept(FP_TRAPS) == -1) fedisableexcept(FP_TRAPS);
#endif
}

// The whole environment, its flags cleared and every trap masked; the resume sets the
// saved one again, which drops the flags raised meanwhile.
void rt_fphold(rt_fpsave* save) {
    fenv_t env;
    feholdexcept(&env);
    std::memcpy(save->word, &env, sizeof env);
}

void rt_fpresume(const rt_fpsave* save) {
    fenv_t env;
    std::memcpy(&env, save->word, sizeof env);
    fesetenv(&env);
}

bool rt_fpours() {
    return fegetround() == FE_TONEAREST;
}

std::uint64_t rt_fpstatus() {
    return static_cast<std::uint64_t>(fetestexcept(FE_ALL_EXCEPT));
}

// The flags the call raised are cleared; the call clears none of the host's.
void rt_fpsetstatus(std::uint64_t status) {
    feclearexcept(fetestexcept(FE_ALL_EXCEPT) & ~static_cast<int>(status));
}

void rt_fpenter(rt_fpsave* host) {
    rt_fphold(host);
    fesetround(FE_TONEAREST);
}

void rt_fpleave(const rt_fpsave* host) {
    rt_fpresume(host);
}
#endif
