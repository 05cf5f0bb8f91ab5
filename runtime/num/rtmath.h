// The sine with the math library's report: for |x| >= 2^31 or x infinite it writes
// "sin: TLOSS error\r\n" to standard error and returns 0.0, and the program goes on; a
// not-a-number argument gives itself back without report. Every other argument gives the
// runtime's own correctly rounded sine (sine.h). It never traps.
//
// The sine is the runtime's only math function: the engineering notation takes its
// exponent from the value's binary exponent and a table of the steps of the rounded
// logarithm, and its powers of ten from a table too (prompt/engten.h), so there is no
// common logarithm or power, nor their reports.
#pragma once

double rt_sin(double x);
