// The console's operating-system layer: the three standard streams as the system gives
// them, the console's lock and the program's name. One file per system implements it
// (sysio_posix.cpp, sysio_windows.cpp); the console's rules (line ends, blocks, the
// ends of the program) stay in console.cpp above it.
//
// A fault is the system's own error number (errno, or GetLastError on Windows), never
// zero; rt_sysreason gives its text. Every call here but rt_sysprogram's first and
// rt_sysreason(..., false) is safe in a signal handler.
#pragma once

#include <cstddef>

enum : int {
    RT_SYS_IN = 0,
    RT_SYS_OUT = 1,
    RT_SYS_ERR = 2,
};

// Writes all n bytes to the stream: an interrupted write is retried, and one that a
// non-blocking stream is not ready for waits until it is. Returns 0, or the fault of
// the write that failed.
int rt_syswrite(int stream, const char* s, std::size_t n);

// Writes the console's output block, block[0..*len), to standard output as rt_syswrite
// does, and empties it: *len is 0 from the start, so that a signal handler that writes
// the block meanwhile finds nothing to write twice. Returns 0, or the fault.
int rt_sysoutblock(char* block, std::size_t* len);

// Reads up to size bytes of standard input into buf, waiting as rt_syswrite does.
// Returns 0 with *got the count read (0: end of input), or the fault.
int rt_sysread(char* buf, std::size_t size, std::size_t* got);

// Cancellation. The waits of the three calls above, in write(2), read(2) and poll(2),
// are cancellation points: a thread that pthread_cancel ends while it waits there for a
// full pipe or for an answer ends in that wait (a host may cancel a thread that waits
// for its answer). On its way out the block of rt_sysoutblock keeps what was not
// written, moved to its front with *len its count, so that it goes out whole with the
// next write, and every hold of the console that the thread had is given back, so that
// the other threads' calls go on. This is the whole cleanup: the libraries are built
// without exceptions, so no destructor runs while a cancelled thread unwinds, and no
// other wait of the console is a cancellation point. (Windows cancels no thread that
// waits in a system call.)

// Whether the standard stream (RT_SYS_IN or RT_SYS_OUT) is a terminal (a console on
// Windows).
bool rt_systerminal(int stream);

// Moves the offset of standard input back by n bytes, where it is seekable; false where
// it is not (a pipe or a terminal) or the move failed.
bool rt_sysunread(std::size_t n);

// The program's name for the fault lines: the executable's name without its folder (nor,
// on Windows, its ".exe").
const char* rt_sysprogram();

// The text of a fault in the program's own words: the same whatever the locale, never a
// translation. With safe, only what is safe in a signal handler.
const char* rt_sysreason(int fault, bool safe);

// The console's lock and the calling thread's holds of it. rt_syshold counts one more
// hold of the calling thread and takes the lock at its first; rt_sysrelease counts one
// less and gives the lock back at the last. In a forked child the lock starts free,
// whichever thread held it in the parent, or held if the forking thread held it.
void rt_syshold();
void rt_sysrelease();
// The lock itself, not counted: rt_systrylock takes it only when it is free at once.
bool rt_systrylock();
void rt_sysunlock();
// The calling thread's count of its holds, kept here: per thread, and with no
// thread-local variable of the compiler's, which on Windows would need the threads
// library (winpthread) of the thread model that made it.
unsigned rt_sysholds();
void rt_syssetholds(unsigned n);
// The lock for the end of the program, while other threads may be using the console:
// waits its turn behind the holder and the calls already waiting (the calls that begin
// meanwhile wait until it has the lock), for about a second at most, and not at all
// while the holder waits in rt_sysread. False when it did not get the lock.
bool rt_sysendlock();
