#include "runtime/console.h"

#include <errno.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "runtime/fpenv.h"

namespace {

constexpr char CON_EOF = 26;

struct console {
    bool tty;
    bool ended;
    std::size_t outlen;
    std::size_t inpos;
    std::size_t inlen;
    char out[RT_CON_BLOCK];
    char in[RT_CON_BLOCK];
};

console con;

void put(int fd, const char* s, std::size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, s, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        s += w;
        n -= static_cast<std::size_t>(w);
    }
}

// Appends one byte to the output block; a full block is written out, or, on a
// terminal, everything is written at the end of the call.
inline void outc(char c) {
    con.out[con.outlen++] = c;
    if (con.outlen == RT_CON_BLOCK) rt_conflush();
}

// Refills the input buffer; false at end of input.
bool fill() {
    for (;;) {
        ssize_t r = read(0, con.in, sizeof con.in);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            con.ended = true;
            return false;
        }
        con.inpos = 0;
        con.inlen = static_cast<std::size_t>(r);
        return true;
    }
}

// Drops input up to and including the next LF, or to the end of input.
void skipline() {
    for (;;) {
        if (con.inpos == con.inlen && !fill()) return;
        const char* p = con.in + con.inpos;
        std::size_t n = con.inlen - con.inpos;
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', n));
        const char* sub = static_cast<const char*>(std::memchr(p, CON_EOF, lf ? lf - p : n));
        if (sub) {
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

__attribute__((constructor)) void start() {
    rt_fpinit();
    rt_coninit();
    std::atexit(rt_conflush);
}

}  // namespace

void rt_coninit() {
    con.tty = isatty(1) == 1;
    con.ended = false;
    con.outlen = con.inpos = con.inlen = 0;
}

void rt_out(const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (s[i] == '\n') outc('\r');
        outc(s[i]);
    }
    if (con.tty) rt_conflush();
}

void rt_puts(const char* s) {
    rt_out(s, std::strlen(s));
    rt_out("\n", 1);
}

void rt_err(const char* s, std::size_t n) {
    put(2, s, n);
}

void rt_conflush() {
    std::size_t n = con.outlen;
    con.outlen = 0;
    put(1, con.out, n);
}

bool rt_getline(char* buf, std::size_t size) {
    std::size_t n = 0;
    bool any = false;  // a line was there, even if empty
    bool cr = false;   // a CR waits: dropped before LF, kept before anything else
    auto keep = [&](char c) {
        if (n + 1 < size) buf[n++] = c;
    };
    for (;;) {
        if (con.ended || (con.inpos == con.inlen && !fill())) break;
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
        if (cr) keep('\r');
        cr = c == '\r';
        if (!cr) keep(c);
        if (n + 1 >= size && !cr) {
            // The kept part is full: the rest of the line is dropped in bulk.
            skipline();
            break;
        }
    }
    if (cr) keep('\r');
    buf[n] = 0;
    return any;
}
