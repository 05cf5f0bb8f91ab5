#include "runtime/console.h"

#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

#include "runtime/chars.h"

namespace {

constexpr char CON_EOF = 26;
constexpr int CON_UNASKED = -1;
constexpr const char* CON_WRITE = "write standard output";
constexpr const char* CON_READ = "read standard input";

struct console {
    int tty;       // standard output is a terminal: 1 or 0, or CON_UNASKED
    bool ended;    // end of input seen
    bool broken;   // a write to standard output failed: later output is dropped
    bool through;  // the write-out at exit is done: later output goes out at once
    int status;    // the status of an exit the runtime made itself (rt_conexit)
    std::size_t outlen;
    std::size_t inpos;
    std::size_t inlen;
    char out[RT_CON_BLOCK];
    char in[RT_CON_BLOCK];
};

console con = {CON_UNASKED, false, false, false, 0, 0, 0, 0, {}, {}};

// The lock of the console. A thread's holds nest: only its outermost one takes and gives
// back the mutex.
pthread_mutex_t con_lock = PTHREAD_MUTEX_INITIALIZER;
thread_local unsigned con_depth;

// The program's name for the fault lines. Safe in a signal handler.
const char* program() {
#if defined(__linux__) && defined(_GNU_SOURCE)
    return program_invocation_short_name;
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__NetBSD__) || defined(__OpenBSD__)
    return getprogname();
#else
    return "program";
#endif
}

// The reason text of an errno value, untranslated and without allocating (strerror may
// do both): safe in a signal handler.
const char* reason_of(int err) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 32)
    const char* reason = strerrordesc_np(err);
    return reason ? reason : "Unknown error";
#else
    switch (err) {  // the failures a write or a read of a standard stream meets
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
        default:
            return "Unknown error";
    }
#endif
}

bool tty() {
    if (con.tty == CON_UNASKED) con.tty = isatty(1);
    return con.tty == 1;
}

// Waits until a non-blocking descriptor that said EAGAIN is ready. An error of the
// descriptor itself shows at the next read or write.
void await(int fd, short events) {
    pollfd p = {fd, events, 0};
    while (poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
}

// Writes all n bytes to fd; false, with errno set, when a write fails.
bool write_all(int fd, const char* s, std::size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, s, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            await(fd, POLLOUT);
            continue;
        }
        if (w < 0) return false;
        if (w == 0) {  // no progress and no reason: a device that takes nothing
            errno = EIO;
            return false;
        }
        s += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// The one line of an I/O fault on standard error, "<program>: cannot <what>: <reason>".
// Safe in a signal handler when reason is.
void report(const char* what, const char* reason) {
    char msg[256];
    constexpr std::size_t room = sizeof msg - (sizeof RT_CRLF - 1);  // the line end always fits
    std::size_t n = rt_copytext(msg, room, 0, program());
    n = rt_copytext(msg, room, n, ": cannot ");
    n = rt_copytext(msg, room, n, what);
    n = rt_copytext(msg, room, n, ": ");
    n = rt_copytext(msg, room, n, reason);
    n = rt_copytext(msg, sizeof msg, n, RT_CRLF);
    write_all(2, msg, n);
}

// Writes out the output block; false, with errno set, when the write failed. The block
// is emptied either way; after a failure later output is dropped. Safe in a signal
// handler.
bool writeout() {
    std::size_t n = con.outlen;
    con.outlen = 0;
    if (con.broken) return true;
    if (write_all(1, con.out, n)) return true;
    con.broken = true;
    return false;
}

// Sets the offset of standard input to just after the last byte consumed, when it is
// seekable, and forgets the read-ahead; a pipe or terminal keeps it. Safe in a signal
// handler.
void giveback() {
    std::size_t ahead = con.inlen - con.inpos;
    if (ahead > 0 && lseek(0, -static_cast<off_t>(ahead), SEEK_CUR) >= 0) con.inpos = con.inlen;
}

[[noreturn]] void fail(const char* what, int err) {
    report(what, strerror(err));
    giveback();
    rt_conexit(1);
}

// The write-out at the end of the program, in an exit handler. Exit handlers cannot
// change the status but by ending the process themselves: stdio is flushed first, as
// exit would have done. It takes the lock only when it can at once: a thread that holds
// it may be waiting for an answer that never comes, and the end goes on all the same,
// as stdio's does.
void end(int status) {
    bool took = !rt_consingle() && con_depth == 0 && pthread_mutex_trylock(&con_lock) == 0;
    bool written = writeout();
    int err = errno;
    con.through = true;
    giveback();
    if (took) pthread_mutex_unlock(&con_lock);
    if (written) return;
    report(CON_WRITE, strerror(err));
    if (status != 0) return;
    fflush(nullptr);
    _exit(1);
}

// Where the C library tells exit handlers the status, the handler takes it from there;
// elsewhere it knows only the statuses of the runtime's own exits.
#if defined(__GLIBC__)
void end_with(int status, void*) {
    end(status);
}
[[maybe_unused]] int registered = on_exit(end_with, nullptr);
#else
void end_known() {
    end(con.status);
}
[[maybe_unused]] int registered = atexit(end_known);
#endif

// Writes out the output block; a failure ends the program as the header says, or only
// reports after the write-out at exit, when the status is no longer the console's.
void flush() {
    if (writeout()) return;
    if (con.through)
        report(CON_WRITE, strerror(errno));
    else
        fail(CON_WRITE, errno);
}

// Appends n bytes to the output block, writing out each block that fills.
void add(const char* s, std::size_t n) {
    while (n > 0) {
        std::size_t t = std::min(n, RT_CON_BLOCK - con.outlen);
        memcpy(con.out + con.outlen, s, t);
        con.outlen += t;
        s += t;
        n -= t;
        if (con.outlen == RT_CON_BLOCK) flush();
    }
}

// Buffers n bytes of text, each LF as CR LF.
void put(const char* s, std::size_t n) {
    if (n < RT_CON_BLOCK / 2 && con.outlen + 2 * n < RT_CON_BLOCK) {
        // A short text that leaves the block unfilled even with every LF doubled (a
        // line of a call): one pass.
        char* o = con.out + con.outlen;
        for (std::size_t i = 0; i < n; ++i) {
            if (s[i] == '\n') *o++ = '\r';
            *o++ = s[i];
        }
        con.outlen = static_cast<std::size_t>(o - con.out);
        return;
    }
    // The runs between line ends in bulk.
    const char* end = s + n;
    while (s != end) {
        const char* lf =
            static_cast<const char*>(memchr(s, '\n', static_cast<std::size_t>(end - s)));
        add(s, static_cast<std::size_t>((lf ? lf : end) - s));
        if (!lf) break;
        add("\r\n", 2);
        s = lf + 1;
    }
}

// The end of an output call: on a terminal, and after the write-out at exit, everything
// goes out.
void done() {
    if (con.through || tty()) flush();
}

// Reads the next block of standard input; false at end of input.
bool refill() {
    for (;;) {
        ssize_t r = read(0, con.in, sizeof con.in);
        if (r > 0) {
            con.inpos = 0;
            con.inlen = static_cast<std::size_t>(r);
            return true;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            await(0, POLLIN);
            continue;
        }
        con.ended = true;
        if (r < 0) fail(CON_READ, errno);
        return false;
    }
}

// Drops input up to and including the next LF, or up to the byte 26, which ends the
// input, or to the end of input.
void skipline() {
    for (;;) {
        if (con.inpos == con.inlen && !refill()) return;
        const char* p = con.in + con.inpos;
        std::size_t n = con.inlen - con.inpos;
        const char* lf = static_cast<const char*>(memchr(p, '\n', n));
        const char* sub = static_cast<const char*>(memchr(p, CON_EOF, lf ? lf - p : n));
        if (sub) {
            con.inpos += static_cast<std::size_t>(sub - p) + 1;
            con.ended = true;
            return;
        }
        if (lf) {
            con.inpos += static_cast<std::size_t>(lf - p) + 1;
            return;
        }
        con.inpos = con.inlen;
    }
}

}  // namespace

bool rt_conlock() {
    if (con_depth++ == 0) pthread_mutex_lock(&con_lock);
    return true;
}

void rt_conunlock() {
    if (--con_depth == 0) pthread_mutex_unlock(&con_lock);
}

void rt_coninit() {
    // A call that a jump left (a stop hook's) left its hold behind: given back here.
    if (con_depth > 0) {
        con_depth = 0;
        pthread_mutex_unlock(&con_lock);
    }
    rt_concall call;
    con.tty = isatty(1);
    con.ended = con.broken = con.through = false;
    con.outlen = con.inpos = con.inlen = 0;
}

void rt_out(const char* s, std::size_t n) {
    rt_concall call;
    put(s, n);
    done();
}

void rt_outpart(const char* s, std::size_t n) {
    rt_concall call;
    put(s, n);
}

void rt_outdone() {
    rt_concall call;
    done();
}

void rt_puts(const char* s) {
    rt_concall call;
    put(s, strlen(s));
    put("\n", 1);
    done();
}

void rt_err(const char* s, std::size_t n) {
    write_all(2, s, n);  // nowhere left to report a failure
}

void rt_conflush() {
    rt_concall call;
    flush();
}

void rt_conend() {
    int saved = errno;
    if (!writeout()) report(CON_WRITE, reason_of(errno));
    giveback();
    errno = saved;
}

void rt_conexit(int status) {
    con.status = status;
    exit(status);
}

bool rt_getline(char* buf, std::size_t size) {
    rt_concall call;
    std::size_t n = 0;
    bool any = false;  // a line was there, even if empty
    bool cr = false;   // a CR waits: dropped before LF, kept before anything else
    auto store = [&](char c) {
        if (n + 1 < size) buf[n++] = c;
    };
    for (;;) {
        if (con.ended || (con.inpos == con.inlen && !refill())) break;
        char c = con.in[con.inpos++];
        if (c == CON_EOF) {
            con.ended = true;
            break;
        }
        any = true;
        if (c == '\n') {
            cr = false;
            break;
        }
        if (cr) store('\r');
        cr = c == '\r';
        if (!cr) store(c);
        if (n + 1 >= size && !cr) {
            // The stored part is full: the rest of the line is dropped in bulk.
            skipline();
            break;
        }
    }
    if (cr) store('\r');
    buf[n] = 0;
    return any;
}
