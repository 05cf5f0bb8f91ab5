// The console's system layer on POSIX systems: descriptors 0, 1 and 2, read(2), write(2)
// and poll(2); the console's lock a futex word on Linux, a pthread mutex elsewhere.
#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif

#include "runtime/libc_calls.h"
#include "runtime/sysio.h"

namespace {

#if defined(__linux__)
// The console's lock as a word, 0 free, 1 held, 2 held with threads asleep on it
// (futex(2)): taking and giving back a free lock are one atomic operation each, with
// nothing of a pthread mutex's bookkeeping around them, which a call that holds the
// console would pay for every line.
constexpr int SYS_FUTEX_WAIT = 0 | 128;  // FUTEX_WAIT | FUTEX_PRIVATE_FLAG
constexpr int SYS_FUTEX_WAKE = 1 | 128;  // FUTEX_WAKE | FUTEX_PRIVATE_FLAG
int sys_lock;

bool trylock() {
    int free = 0;
    return __atomic_compare_exchange_n(&sys_lock, &free, 1, false, __ATOMIC_ACQUIRE,
                                       __ATOMIC_RELAXED);
}

void lock() {
    if (trylock()) return;
    // Marked as waited for, and asleep until the holder gives it back.
    while (__atomic_exchange_n(&sys_lock, 2, __ATOMIC_ACQUIRE) != 0)
        syscall(SYS_futex, &sys_lock, SYS_FUTEX_WAIT, 2, nullptr, nullptr, 0);
}

void unlock() {
    if (__atomic_exchange_n(&sys_lock, 0, __ATOMIC_RELEASE) == 2)
        syscall(SYS_futex, &sys_lock, SYS_FUTEX_WAKE, 1, nullptr, nullptr, 0);
}

void unlocked() {  // in a forked child
    __atomic_store_n(&sys_lock, 0, __ATOMIC_RELAXED);
}
#else
pthread_mutex_t sys_lock = PTHREAD_MUTEX_INITIALIZER;

bool trylock() {
    return pthread_mutex_trylock(&sys_lock) == 0;
}

void lock() {
    pthread_mutex_lock(&sys_lock);
}

void unlock() {
    pthread_mutex_unlock(&sys_lock);
}

void unlocked() {  // in a forked child
    pthread_mutex_t fresh = PTHREAD_MUTEX_INITIALIZER;
    sys_lock = fresh;
}
#endif
thread_local bool sys_held;       // this thread holds sys_lock
thread_local unsigned sys_holds;  // the console's count of this thread's holds
// The end's turn. While rt_sysendlock waits for the lock, closing is set and it holds
// the gate: a call that begins then waits at the gate, so the end waits only for the
// calls already under way, however busy the other threads are.
pthread_mutex_t sys_gate = PTHREAD_MUTEX_INITIALIZER;
bool sys_closing;
// A read of standard input is under way, which may never return. Set with release order,
// so that an end that sees it may use what the reading call wrote before its read. The
// two flags are the compiler's atomic builtins (<atomic> would bring much of the C++
// library's headers along).
bool sys_reading;
// rt_sysendlock's wait: this many steps at most.
constexpr int SYS_END_STEPS = 1000;
constexpr long SYS_END_STEP_NS = 1000000;  // 1 ms, so a second in all

// The forked child of a process with threads has only the thread that forked: a lock
// another thread held, perhaps waiting for an answer, would never be given back. As
// glibc does for stdio's locks, the child starts with the lock free, or held by the
// forking thread if it held it.
void forked() {
    pthread_mutex_t fresh = PTHREAD_MUTEX_INITIALIZER;
    unlocked();
    sys_gate = fresh;
    __atomic_store_n(&sys_closing, false, __ATOMIC_RELAXED);
    __atomic_store_n(&sys_reading, false, __ATOMIC_RELAXED);
    if (sys_held) lock();
}
[[maybe_unused]] int fork_handled = pthread_atfork(nullptr, nullptr, forked);

// Waits until a non-blocking descriptor that said EAGAIN is ready. An error of the
// descriptor itself shows at the next read or write.
void await(int fd, short events) {
    pollfd p = {fd, events, 0};
    while (poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
}

}  // namespace

int rt_syswrite(int stream, const char* s, std::size_t n) {
    while (n > 0) {
        ssize_t w = write(stream, s, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            await(stream, POLLOUT);
            continue;
        }
        if (w < 0) return errno;
        if (w == 0) return EIO;  // no progress and no reason: a device that takes nothing
        s += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

int rt_sysread(char* buf, std::size_t size, std::size_t* got) {
    for (;;) {
        __atomic_store_n(&sys_reading, true, __ATOMIC_RELEASE);
        ssize_t r = read(RT_SYS_IN, buf, size);
        __atomic_store_n(&sys_reading, false, __ATOMIC_RELAXED);
        if (r >= 0) {
            *got = static_cast<std::size_t>(r);
            return 0;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            await(RT_SYS_IN, POLLIN);
            continue;
        }
        *got = 0;
        return errno;
    }
}

bool rt_systerminal(int stream) {
    return isatty(stream) == 1;
}

bool rt_sysunread(std::size_t n) {
    return lseek(RT_SYS_IN, -static_cast<off_t>(n), SEEK_CUR) >= 0;
}

const char* rt_sysprogram() {
#if RT_HAVE_PROGRAM_INVOCATION_SHORT_NAME
    return program_invocation_short_name;
#elif RT_HAVE_GETPROGNAME
    return getprogname();
#else
    return "program";
#endif
}

// strerror would translate the text under the host's locale (and may allocate): the C
// library's untranslated text where it has one, else the failures a read or a write of
// a standard stream meets. Both are safe in a signal handler.
const char* rt_sysreason(int fault, bool) {
#if RT_HAVE_STRERRORDESC_NP
    const char* reason = strerrordesc_np(fault);
    return reason ? reason : "Unknown error";
#else
    switch (fault) {
        case EPIPE:
            return "Broken pipe";
        case ENOSPC:
            return "No space left on device";
        case EIO:
            return "Input/output error";
        case EBADF:
            return "Bad file descriptor";
        case EFBIG:
            return "File too large";
        case EISDIR:
            return "Is a directory";
        case EINVAL:
            return "Invalid argument";
        case EPERM:
            return "Operation not permitted";
        case EACCES:
            return "Permission denied";
        case ENXIO:
            return "No such device or address";
        case ENODEV:
            return "No such device";
        case EDQUOT:
            return "Disk quota exceeded";
        case ENOMEM:
            return "Cannot allocate memory";
        case ENOBUFS:
            return "No buffer space available";
        case ECONNRESET:
            return "Connection reset by peer";
        case ENOTCONN:
            return "Transport endpoint is not connected";
        case ETIMEDOUT:
            return "Connection timed out";
        case ESTALE:
            return "Stale file handle";
        case EOVERFLOW:
            return "Value too large for defined data type";
        default:
            return "Unknown error";
    }
#endif
}

unsigned rt_sysholds() {
    return sys_holds;
}

void rt_syssetholds(unsigned n) {
    sys_holds = n;
}

namespace {

void take() {
    if (__atomic_load_n(&sys_closing, __ATOMIC_RELAXED)) {  // the end's turn first
        pthread_mutex_lock(&sys_gate);
        pthread_mutex_unlock(&sys_gate);
    }
    lock();
    sys_held = true;
}

}  // namespace

void rt_syshold() {
    if (sys_holds++ == 0) take();
}

void rt_sysrelease() {
    if (--sys_holds == 0) rt_sysunlock();
}

bool rt_systrylock() {
    sys_held = trylock();
    return sys_held;
}

void rt_sysunlock() {
    sys_held = false;
    unlock();
}

bool rt_sysendlock() {
    pthread_mutex_lock(&sys_gate);
    __atomic_store_n(&sys_closing, true, __ATOMIC_RELAXED);
    bool took = false;
    for (int step = 0; step <= SYS_END_STEPS; ++step) {
        took = rt_systrylock();
        if (took || __atomic_load_n(&sys_reading, __ATOMIC_ACQUIRE)) break;
        timespec pause = {0, SYS_END_STEP_NS};
        nanosleep(&pause, nullptr);
    }
    __atomic_store_n(&sys_closing, false, __ATOMIC_RELAXED);
    pthread_mutex_unlock(&sys_gate);
    return took;
}
