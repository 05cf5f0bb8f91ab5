#include "runtime/console.h"

#include <errno.h>
#include <poll.h>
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
    int tty;      // standard output is a terminal: 1 or 0, or CON_UNASKED
    bool ended;   // end of input seen
    bool broken;  // a write to standard output failed: later output is dropped
    std::size_t outlen;
    std::size_t inpos;
    std::size_t inlen;
    char out[RT_CON_BLOCK];
    char in[RT_CON_BLOCK];
};

console con = {CON_UNASKED, false, false, 0, 0, 0, {}, {}};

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
    constexpr std::size_t room = sizeof msg - 2;  // the line end always fits
    std::size_t n = rt_copytext(msg, room, 0, program_invocation_short_name);
    n = rt_copytext(msg, room, n, ": cannot ");
    n = rt_copytext(msg, room, n, what);
    n = rt_copytext(msg, room, n, ": ");
    n = rt_copytext(msg, room, n, reason);
    msg[n++] = '\r';
    msg[n++] = '\n';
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
    exit(1);
}

// The write-out at the end of the program. Exit handlers cannot change the status but by
// ending the process themselves: stdio is flushed first, as exit would have done.
void at_exit(int status, void*) {
    if (!writeout()) {
        report(CON_WRITE, strerror(errno));
        giveback();
        if (status != 0) return;
        fflush(nullptr);
        _exit(1);
    }
    giveback();
}

// Registered at the first priority a program may use, so that the handler runs after the
// host's own exit handlers and destructors of static objects, which may still write.
__attribute__((constructor(101))) void console_start() {
    on_exit(at_exit, nullptr);
}

// Appends n bytes to the output block, writing out each block that fills.
void add(const char* s, std::size_t n) {
    while (n > 0) {
        std::size_t t = std::min(n, RT_CON_BLOCK - con.outlen);
        memcpy(con.out + con.outlen, s, t);
        con.outlen += t;
        s += t;
        n -= t;
        if (con.outlen == RT_CON_BLOCK) rt_conflush();
    }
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

void rt_coninit() {
    con.tty = isatty(1);
    con.ended = con.broken = false;
    con.outlen = con.inpos = con.inlen = 0;
}

void rt_out(const char* s, std::size_t n) {
    rt_outpart(s, n);
    rt_outdone();
}

void rt_outpart(const char* s, std::size_t n) {
    // The runs between line ends in bulk, each LF as CR LF.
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

void rt_outdone() {
    if (tty()) rt_conflush();
}

void rt_puts(const char* s) {
    rt_outpart(s, strlen(s));
    rt_out("\n", 1);
}

void rt_err(const char* s, std::size_t n) {
    write_all(2, s, n);  // nowhere left to report a failure
}

void rt_conflush() {
    if (!writeout()) fail(CON_WRITE, errno);
}

void rt_conend() {
    int saved = errno;
    if (!writeout()) {
        // strerror may translate and allocate; this is its untranslated table.
        const char* reason = strerrordesc_np(errno);
        report(CON_WRITE, reason ? reason : "Unknown error");
    }
    giveback();
    errno = saved;
}

bool rt_getline(char* buf, std::size_t size) {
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
