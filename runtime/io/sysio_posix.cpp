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

#include "runtime/io/libc_calls.h"
#include "runtime/io/sysio.h"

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

// A wait of the console's, as its thread's cancellation finds it: what a write still has
// to write, and the block it comes from (null for a read or a write of standard error);
// the fault it ends with. In memory, where the cleanup finds them (the cleanup's jump
// keeps no register).
struct sys_wait {
    const char* s;
    std::size_t n;
    char* block;
    std::size_t* blocklen;
    int fault;
};

// The cleanup of a thread cancelled in a wait (sysio.h): the block keeps its unwritten
// rest, the read is over, and the thread's holds of the console are given back.
void cancelled(void* arg) {
    const auto* w = static_cast<const sys_wait*>(arg);
    if (w->block) {
        memmove(w->block, w->s, w->n);
        *w->blocklen = w->n;
    }
    __atomic_store_n(&sys_reading, false, __ATOMIC_RELAXED);
    if (sys_held) {
        sys_holds = 0;
        sys_held = false;
        unlock();
    }
}

// Writes w->s[0..w->n) to the stream, w's fields kept up to date for the cleanup.
int writeall(int stream, sys_wait* w) {
    pthread_cleanup_push(cancelled, w);
    while (w->n > 0) {
        ssize_t r = write(stream, w->s, w->n);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            await(stream, POLLOUT);
            continue;
        }
        if (r <= 0) {
            w->fault = r < 0 ? errno : EIO;  // EIO: a device that takes nothing, with no reason
            break;
        }
        w->s += r;
        w->n -= static_cast<std::size_t>(r);
    }
    pthread_cleanup_pop(0);
    return w->fault;
}

}  // namespace

int rt_syswrite(int stream, const char* s, std::size_t n) {
    sys_wait w = {s, n, nullptr, nullptr, 0};
    return writeall(stream, &w);
}

int rt_sysoutblock(char* block, std::size_t* len) {
    sys_wait w = {block, *len, block, len, 0};
    *len = 0;
    return writeall(RT_SYS_OUT, &w);
}

int rt_sysread(char* buf, std::size_t size, std::size_t* got) {
    sys_wait w = {nullptr, 0, nullptr, nullptr, 0};
    *got = 0;
    pthread_cleanup_push(cancelled, &w);
    for (;;) {
        __atomic_store_n(&sys_reading, true, __ATOMIC_RELEASE);
        ssize_t r = read(RT_SYS_IN, buf, size);
        __atomic_store_n(&sys_reading, false, __ATOMIC_RELAXED);
        if (r >= 0) {
            *got = static_cast<std::size_t>(r);
            break;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            await(RT_SYS_IN, POLLIN);
            continue;
        }
        w.fault = errno;
        break;
    }
    pthread_cleanup_pop(0);
    return w.fault;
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
    // Its pauses are cancellation points: a thread cancelled there would keep the gate.
    int cancel = 0;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancel);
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
    pthread_setcancelstate(cancel, nullptr);
    return took;
}
