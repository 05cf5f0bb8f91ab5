// The console: the one writer of standard output, the reports on standard error and
// the bounded line reader of standard input. Its buffers are the runtime's only
// process state.
//
// Standard output on a terminal is written before each call returns. To a file or a
// pipe it goes out in blocks of RT_CON_BLOCK bytes and at the end of the program (return
// from main, exit(), the floating-point stop), never because of a read. Every "\n"
// becomes CR LF.
#pragma once

#include <cstddef>

constexpr std::size_t RT_CON_BLOCK = 512;

// Resets the console to the current standard streams: whether standard output is a
// terminal, empty buffers, input not ended. Runs before main, with rt_fpinit.
void rt_coninit();

// Writes n bytes of text to standard output, each LF as CR LF.
void rt_out(const char* s, std::size_t n);
// Writes s and one line end.
void rt_puts(const char* s);
// Writes n bytes to standard error, unbuffered and unchanged.
void rt_err(const char* s, std::size_t n);
// Writes out buffered standard output. Safe in a signal handler. Callable from C too
// (prompt/prompt.h declares it for C).
extern "C" void rt_conflush();

// Reads one line of standard input into buf (size >= 1), which is always terminated.
// The line ends at LF, dropped with a CR just before it; the byte 26 ends the input
// where it stands. At most size - 1 bytes are kept; the rest of a longer line is read
// and dropped. Returns false, with an empty line, at end of input; once the input has
// ended every later call returns false at once.
bool rt_getline(char* buf, std::size_t size);
