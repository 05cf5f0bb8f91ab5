// Math functions that check their arguments and results. sin, log10 and pow write a
// report ("sin: TLOSS error\r\n" and the like) to standard error for a domain error, a
// singularity or a total loss of significance, return a substitute value and let the
// program go on; none of them traps.
//   sin(x):     |x| >= 2^31 or x infinite: TLOSS, 0.0
//   log10(x):   x zero or denormal: SING; x negative or -inf: DOMAIN; both give -DBL_MAX.
//               log10(+inf) is DBL_MAX, without report
//   pow(x, y):  x < 0 and y not whole, or x = 0 and y <= 0: DOMAIN, 0.0; a result beyond
//               the double range is DBL_MAX with the sign of the true result, silently
// A not-a-number argument gives a not-a-number result without report.
#pragma once

double rt_sin(double x);
double rt_log10(double x);
double rt_pow(double x, double y);
double rt_floor(double x);
