// The floating-point stop's operating-system layer: how a trap reaches the runtime and
// how the environment of rt_fpinit is set. One file per system implements it
// (sysfp_posix.cpp: SIGFPE and <fenv.h>; sysfp_windows.cpp: a vectored exception
// handler and the x86 control words); the report and the end stay in fpenv.cpp.
#pragma once

// Installs stop as the handler of the floating-point traps, called with the kind
// (RT_FP_INVALID, RT_FP_ZERODIVIDE, RT_FP_OVERFLOW) of the first of the three that the
// faulting instruction raised; it must not return. Any other exception of the same
// signal (an integer division by zero or overflow, a trap on underflow or inexact that
// the host armed itself, a signal sent by a process) ends the process by the system's
// default action, with no report, as it would without the handler. Then the processor
// sets the environment (rt_fpunitinit, fpunit.h).
void rt_sysfpinit(void (*stop)(int kind));
