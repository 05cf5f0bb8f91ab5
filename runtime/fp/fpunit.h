// The processor's floating-point control and status registers, read and written with the
// processor's own instructions: no call of the C library (glibc keeps its environment
// calls in libm), and a read costs a few cycles. One section per processor; fpunit.cpp
// builds the environment of fpenv.h on them, and reaches the processors without a
// section here through <fenv.h>.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#define RT_FPU_X86 1
#else
#define RT_FPU_X86 0
#endif
#if defined(__aarch64__)
#define RT_FPU_ARM64 1
#else
#define RT_FPU_ARM64 0
#endif
#if defined(__s390x__)
#define RT_FPU_S390X 1
#else
#define RT_FPU_S390X 0
#endif
#if defined(__arm__) && defined(__ARM_FP)
#define RT_FPU_ARM32 1  // VFP
#else
#define RT_FPU_ARM32 0
#endif
#if defined(__powerpc64__)
#define RT_FPU_PPC64 1
#else
#define RT_FPU_PPC64 0
#endif

#if RT_FPU_X86
// SSE's control and status register, MXCSR.
enum : std::uint32_t {
    RT_MXCSR_FLAGS = 0x003F,  // sticky flags: invalid, denormal, zero divide, overflow,
                              // underflow, inexact
    RT_MXCSR_DAZ = 0x0040,    // denormal operands taken as zero
    RT_MXCSR_IM = 0x0080,     // masks, one per flag, flag << 7
    RT_MXCSR_DM = 0x0100,
    RT_MXCSR_ZM = 0x0200,
    RT_MXCSR_OM = 0x0400,
    RT_MXCSR_UM = 0x0800,
    RT_MXCSR_PM = 0x1000,
    RT_MXCSR_MASKS = 0x1F80,
    RT_MXCSR_ROUND = 0x6000,  // 0: to nearest
    RT_MXCSR_FTZ = 0x8000,    // tiny results flushed to zero
};

// The x87 unit's control word; its status word holds the flags in the same six bits.
enum : std::uint16_t {
    RT_X87_IM = 0x0001,  // masks: invalid, denormal, zero divide, overflow, underflow,
    RT_X87_DM = 0x0002,  // inexact
    RT_X87_ZM = 0x0004,
    RT_X87_OM = 0x0008,
    RT_X87_UM = 0x0010,
    RT_X87_PM = 0x0020,
    RT_X87_MASKS = 0x003F,
    RT_X87_FLAGS = 0x003F,
    RT_X87_PRECISION = 0x0300,  // 3: the 64-bit significand
    RT_X87_ROUND = 0x0C00,      // 0: to nearest
};

// The x87 environment as fnstenv stores it (the 28-byte layout of 32-bit code, which
// 64-bit code uses too): control and status words, tags, and where the last x87
// instruction and its operand were.
struct rt_x87env {
    std::uint16_t cw, cw_pad, sw, sw_pad, tag, tag_pad;
    std::uint32_t ip;
    std::uint16_t cs, opcode;
    std::uint32_t dp;
    std::uint16_t ds, ds_pad;
};
static_assert(sizeof(rt_x87env) == 28);

inline std::uint32_t rt_mxcsr() {
    std::uint32_t v;
    asm volatile("stmxcsr %0" : "=m"(v));
    return v;
}
inline void rt_setmxcsr(std::uint32_t v) {
    asm volatile("ldmxcsr %0" : : "m"(v) : "memory");
}
inline std::uint16_t rt_x87cw() {
    std::uint16_t v;
    asm volatile("fnstcw %0" : "=m"(v));
    return v;
}
inline void rt_setx87cw(std::uint16_t v) {
    asm volatile("fldcw %0" : : "m"(v) : "memory");
}
// Stores the environment and, as the instruction does, masks every x87 exception.
inline void rt_x87save(rt_x87env* e) {
    asm volatile("fnstenv %0" : "=m"(*e) : : "memory");
}
// Loads it whole: control word, flags and all. A flag set there whose exception is
// unmasked traps at the next x87 instruction that waits, as it would have.
inline void rt_x87load(const rt_x87env* e) {
    asm volatile("fldenv %0" : : "m"(*e) : "memory");
}
inline void rt_x87clear() {  // the sticky flags and a pending exception
    asm volatile("fnclex" : : : "memory");
}
#endif

#if RT_FPU_ARM64
// The control register FPCR and the status register FPSR.
enum : std::uint64_t {
    RT_FPCR_FIZ = 1u << 0,   // denormal inputs taken as zero (where the processor has it)
    RT_FPCR_AH = 1u << 1,    // alternative handling of denormals and NaNs (likewise)
    RT_FPCR_IOE = 1u << 8,   // trap enables: invalid, zero divide, overflow,
    RT_FPCR_DZE = 1u << 9,   // underflow, inexact, denormal input; most processors
    RT_FPCR_OFE = 1u << 10,  // have none, and the bits read back as zero
    RT_FPCR_UFE = 1u << 11,
    RT_FPCR_IXE = 1u << 12,
    RT_FPCR_IDE = 1u << 15,
    RT_FPCR_ROUND = 3u << 22,  // 0: to nearest
    RT_FPCR_FZ = 1u << 24,     // flush to zero
    RT_FPCR_DN = 1u << 25,     // default NaN for every NaN result
};

inline std::uint64_t rt_fpcr() {
    std::uint64_t v;
    asm volatile("mrs %0, fpcr" : "=r"(v));
    return v;
}
inline void rt_setfpcr(std::uint64_t v) {
    asm volatile("msr fpcr, %0" : : "r"(v) : "memory");
}
inline std::uint64_t rt_fpsr() {
    std::uint64_t v;
    asm volatile("mrs %0, fpsr" : "=r"(v));
    return v;
}
inline void rt_setfpsr(std::uint64_t v) {
    asm volatile("msr fpsr, %0" : : "r"(v) : "memory");
}
#endif

#if RT_FPU_S390X
// The floating-point control register FPC (no flush to zero on this processor).
enum : std::uint32_t {
    RT_FPC_IM = 0x80000000,  // trap enables ("masks", 1 traps): invalid, zero divide,
    RT_FPC_ZM = 0x40000000,  // overflow, underflow, inexact, and the decimal quantum
    RT_FPC_OM = 0x20000000,
    RT_FPC_UM = 0x10000000,
    RT_FPC_XM = 0x08000000,
    RT_FPC_QM = 0x04000000,
    RT_FPC_ROUND = 0x00000007,  // binary rounding, 0: to nearest
};

inline std::uint32_t rt_fpc() {
    std::uint32_t v;
    asm volatile("efpc %0" : "=d"(v));
    return v;
}
inline void rt_setfpc(std::uint32_t v) {
    asm volatile("sfpc %0" : : "d"(v) : "memory");
}
#endif

#if RT_FPU_ARM32
// FPSCR, control and status in one register.
enum : std::uint32_t {
    RT_FPSCR_FLAGS = 0x9F,    // sticky flags: invalid, zero divide, overflow, underflow,
                              // inexact (bits 0 to 4), denormal input (bit 7)
    RT_FPSCR_IOE = 1u << 8,   // trap enables: invalid, zero divide, overflow, underflow,
    RT_FPSCR_DZE = 1u << 9,   // inexact, denormal input; most processors have none,
    RT_FPSCR_OFE = 1u << 10,  // and the bits read back as zero
    RT_FPSCR_UFE = 1u << 11,
    RT_FPSCR_IXE = 1u << 12,
    RT_FPSCR_IDE = 1u << 15,
    RT_FPSCR_ROUND = 3u << 22,  // 0: to nearest
    RT_FPSCR_FZ = 1u << 24,     // flush to zero, results and inputs
    RT_FPSCR_DN = 1u << 25,     // default NaN for every NaN result
    // Every mode of the library's but the three traps rt_fpinit arms.
    RT_FPSCR_MODES =
        RT_FPSCR_UFE | RT_FPSCR_IXE | RT_FPSCR_IDE | RT_FPSCR_ROUND | RT_FPSCR_FZ | RT_FPSCR_DN,
};

inline std::uint32_t rt_fpscr() {
    std::uint32_t v;
    asm volatile("vmrs %0, fpscr" : "=r"(v));
    return v;
}
inline void rt_setfpscr(std::uint32_t v) {
    asm volatile("vmsr fpscr, %0" : : "r"(v) : "memory");
}
#endif

#if RT_FPU_PPC64
// The low word of FPSCR, which mffs and mtfsf move through a floating-point register.
enum : std::uint64_t {
    RT_PPC_ROUND = 0x3,  // RN, 0: to nearest
    RT_PPC_NI = 0x4,     // non-IEEE mode: denormals may be taken as zero
    RT_PPC_XE = 0x8,     // trap enables: inexact, zero divide, underflow, overflow, invalid
    RT_PPC_ZE = 0x10,
    RT_PPC_UE = 0x20,
    RT_PPC_OE = 0x40,
    RT_PPC_VE = 0x80,
    RT_PPC_CONTROL = 0xFF,  // the modes and the enables; the flags and the result class above
};

inline std::uint64_t rt_ppcfpscr() {
    double v;
    asm volatile("mffs %0" : "=d"(v));
    return __builtin_bit_cast(std::uint64_t, v);
}
// All eight fields; the summary bits FEX and VX follow from the rest.
inline void rt_setppcfpscr(std::uint64_t v) {
    double d = __builtin_bit_cast(double, v);
    asm volatile("mtfsf 0xff, %0" : : "d"(d) : "memory");
}
#endif

// The processor's part of rt_fpinit (the system's part, the handler of the traps, is
// sysfp.h's): every mode of the environment fpenv.h describes, the sticky flags cleared,
// and invalid operation, division by zero and overflow trapped where the processor can
// trap them, all three or none.
void rt_fpunitinit();
