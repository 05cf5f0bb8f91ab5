// The console: the one writer of standard output, the reports on standard error and
// the bounded line reader of standard input. Its buffers are the runtime's only
// process state.
//
// What it owns. Standard output goes through the console's buffer, every "\n" written
// as CR LF. A program that also writes standard output through stdio calls
// fflush(stdout) before the library writes and rt_conflush() before it writes itself;
// otherwise the two kinds of output arrive out of order. Standard input belongs to one
// reader: the console reads ahead in blocks, so stdio or another reader of descriptor 0
// would miss what the console holds. What it read ahead is given back at the end of
// the program, where the input is seekable.
//
// Output. On a terminal, standard output is written before each call returns. To a file
// or a pipe it goes out in blocks of RT_CON_BLOCK bytes and at the end of the program
// (return from main, exit(), the floating-point stop), and not because of a read, but
// for one: when standard input is a terminal, what is buffered goes out before the
// console waits for it, so that a person sees the prompt of what they are to type
// (`prog | tee log`). The bytes are the same, only written sooner.
//
// Ends. At every end (return from main, exit(), the floating-point stop, an I/O fault)
// buffered output is written out and, when standard input is seekable, its offset is
// set to just after the last byte consumed, so that the next reader of the same
// descriptor starts at the next line.
//
// The order at exit. The console writes out in an exit handler that it registers as the
// program starts, before main. Exit handlers run in the reverse order of their
// registration, so those a program registers in main (and the destructors of static
// objects made in main) run first: what they write through the console is buffered and
// goes out with the write-out. From the write-out on, output goes out at once, so what
// handlers registered before it write (static constructors that ran first) follows in
// order. stdio's buffers are written by exit after every handler, so after the
// console's.
//
// Threads. A call of the library holds the console from its first output to its last,
// with the read of an answer between (rt_concall): concurrent calls wait for each other,
// so each call's output comes out whole and in one piece, as stdio's locking keeps one
// call of fwrite whole. While the process has a single thread nothing is locked. Like
// stdio, the console must not be used from a signal handler: a call interrupted there
// holds it. A thread cancelled (pthread_cancel) while its call waits for an answer or
// for a full pipe gives the console back as it ends, as stdio does: what the call had
// put in the buffer stays there whole and goes out with the rest. At exit the write-out waits for
// the calls under way (new ones wait for it), so every call's output stays whole, but for a second
// at most, and not for a call that waits for its answer: then it writes out without waiting, as
// stdio does. A forked child starts with the console free (or held by the forking thread, if a call
// of its own forked), whichever thread held it in the parent; its buffer holds what the parent's
// held, as stdio's does.
//
// I/O faults. An interrupted call is retried; a non-blocking standard input or output
// that is not ready is waited on (with poll(), or on Windows by short sleeps) and
// retried, so nothing is lost. Any other failure of a write to standard output, or of a
// read of standard input other than end of input, ends the program at once with exit(1)
// after one line on standard error:
//     <program>: cannot write standard output: <reason>\r\n
//     <program>: cannot read standard input: <reason>\r\n
// The reason is the error's text in English whatever the locale ("No space left on
// device"), as the C library's strerror gives it in the C locale.
// Output is dropped after a failed write; after a failed read what was buffered is
// still written out by the exit. A failure of the write-out at exit is reported the
// same way and turns status 0 into 1 (stdio is flushed and the process ends with
// _exit(1); exit handlers registered before the console's own, which is registered
// before main, do not run then). Other statuses, and the floating-point stop's, stay.
// (Where the C library does not tell exit handlers the status, glibc's on_exit, the
// console knows only the statuses of its own ends: then a failure of the write-out
// turns every other status into 1.) A failure of a write after the write-out at exit is
// reported and the status left as it is.
// The console leaves SIGPIPE alone: at its default action a broken pipe kills the
// process. Windows has no SIGPIPE: there a write to a pipe whose reader has gone fails,
// "cannot write standard output: Broken pipe", and the program ends with status 1.
// Failures of standard error are ignored. On Windows the reasons are the same words for
// the faults a standard stream meets (a broken pipe, a full disk, a closed handle), and
// "Windows error <number>" for others.
#pragma once

#include <cstddef>

#include "runtime/io/libc_calls.h"
#if RT_HAVE_LIBC_SINGLE_THREADED
#include <sys/single_threaded.h>
#endif

constexpr std::size_t RT_CON_BLOCK = 512;
// The room behind the output block for one whole line that a call writes in place.
constexpr std::size_t RT_CON_LINE = 256;

// The hold of one call: rt_conhold takes the console's lock for the calling thread
// (holds nest) and tells whether it did; rt_conrelease(held) gives it back. Declare
// `rt_concall call;` where a call begins. While the process has a single thread, as the
// C library tells, nothing is locked (stdio does the same): no other thread can start
// while a call runs. That test is inline, so an uncontended call of a program without
// threads costs a load and a branch.
inline bool rt_consingle() {
#if RT_HAVE_LIBC_SINGLE_THREADED
    return __libc_single_threaded != 0;
#else
    return false;
#endif
}
bool rt_conlock();
void rt_conunlock();
inline bool rt_conhold() {
    return !rt_consingle() && rt_conlock();
}
inline void rt_conrelease(bool held) {
    if (held) rt_conunlock();
}
struct rt_concall {
    bool held = rt_conhold();
    rt_concall() = default;
    rt_concall(const rt_concall&) = delete;
    rt_concall& operator=(const rt_concall&) = delete;
    ~rt_concall() { rt_conrelease(held); }
};

// Resets the console to the current standard streams: whether standard output is a
// terminal, empty buffers, input not ended. Nothing read ahead is given back. The
// console starts by itself; this is for a program that moves descriptors 0 and 1. Called
// outside any call; a hold that a call left behind, jumping out of a stop hook, is given
// back.
void rt_coninit();

// Writes n bytes of text to standard output, each LF as CR LF.
void rt_out(const char* s, std::size_t n);
// One output call made of several pieces: rt_outpart buffers n bytes as rt_out does,
// and rt_outdone ends the call, writing everything out on a terminal; so a terminal gets
// the call's text in one write.
void rt_outpart(const char* s, std::size_t n);
void rt_outdone();
// A line written straight into the output buffer: rt_outroom gives the place behind the
// buffered output, with room for RT_CON_LINE bytes, and rt_outtake(n) takes the n bytes
// written there as they stand (the writer put CR LF for each line end) and ends the
// output call as rt_outdone does. The blocks go out as rt_out sends them. Only while the
// process has a single thread, as rt_consingle tells: nothing else may write between
// the two. rt_outraw copies n bytes (n <= RT_CON_LINE) made apart the same way, under the
// call's hold.
char* rt_outroom();
void rt_outtake(std::size_t n);
void rt_outraw(const char* s, std::size_t n);
// Writes s and one line end.
void rt_puts(const char* s);
// Writes n bytes to standard error, unbuffered and unchanged.
void rt_err(const char* s, std::size_t n);
// Writes out buffered standard output; a failure ends the program as above. Callable
// from C too (prompt/prompt.h declares it for C).
#pragma GCC visibility push(default)  // an entry point of the shared library
extern "C" void rt_conflush();
#pragma GCC visibility pop
// The console's part of an end that keeps its own exit status and cannot run the exit
// handlers (the floating-point stop of a trap, a stop hook): buffered output written out
// (a failure is reported, nothing more), unread input given back. Safe in a signal
// handler.
void rt_conend();
// Ends the program with exit(status), as at its normal end: the host's exit handlers,
// the console's write-out, stdio's. The console's handler learns the status from here
// where the C library does not tell it.
[[noreturn]] void rt_conexit(int status);

// Reads one line of standard input into buf (size >= 1), which is always terminated.
// The line ends at LF, dropped with a CR just before it; the byte 26 ends the input
// where it stands. At most size - 1 bytes are stored; the rest of a longer line is read
// and dropped. Returns false, with an empty line, when the input ends before the line's
// first byte (a line cut by the end of input or the byte 26 is a line: true); once the
// input has ended every later call returns false at once. A read error ends the program as above.
bool rt_getline(char* buf, std::size_t size);
