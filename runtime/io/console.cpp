#include "runtime/io/console.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "runtime/io/chars.h"
#include "runtime/io/libc_calls.h"
#include "runtime/io/sysio.h"

namespace {

constexpr char CON_EOF = 26;
constexpr int CON_UNASKED = -1;
constexpr std::size_t CON_SCAN = 24;  // from this length on a text is copied in bulk
constexpr const char* CON_WRITE = "write standard output";
constexpr const char* CON_READ = "read standard input";

struct console {
    int tty;       // standard output is a terminal: 1 or 0, or CON_UNASKED
    int intty;     // standard input is a terminal: 1 or 0, or CON_UNASKED
    bool ended;    // end of input seen
    bool broken;   // a write to standard output failed: later output is dropped
    bool through;  // the write-out at exit is done: later output goes out at once
    int status;    // the status of an exit the runtime made itself (rt_conexit)
    std::size_t outlen;
    std::size_t inpos;
    std::size_t inlen;
    char out[RT_CON_BLOCK + RT_CON_LINE];  // a block, and room for a line written in place
    char in[RT_CON_BLOCK];
};

console con = {CON_UNASKED, CON_UNASKED, false, false, false, 0, 0, 0, 0, {}, {}};

bool tty() {
    if (con.tty == CON_UNASKED) con.tty = rt_systerminal(RT_SYS_OUT);
    return con.tty == 1;
}

bool intty() {
    if (con.intty == CON_UNASKED) con.intty = rt_systerminal(RT_SYS_IN);
    return con.intty == 1;
}

// The one line of an I/O fault on standard error, "<program>: cannot <what>: <reason>".
// Safe in a signal handler when reason is.
void report(const char* what, const char* reason) {
    char msg[256];
    constexpr std::size_t room = sizeof msg - (sizeof RT_CRLF - 1);  // the line end always fits
    std::size_t n = rt_copytext(msg, room, 0, rt_sysprogram());
    n = rt_copytext(msg, room, n, ": cannot ");
    n = rt_copytext(msg, room, n, what);
    n = rt_copytext(msg, room, n, ": ");
    n = rt_copytext(msg, room, n, reason);
    n = rt_copytext(msg, sizeof msg, n, RT_CRLF);
    rt_syswrite(RT_SYS_ERR, msg, n);
}

// Writes out the output block; 0, or the fault of the write that failed. The block is
// emptied either way (but for what a thread cancelled in the write left unwritten,
// sysio.h); after a failure later output is dropped. Safe in a signal handler.
int writeout() {
    if (con.broken) {
        con.outlen = 0;
        return 0;
    }
    int fault = rt_sysoutblock(con.out, &con.outlen);
    if (fault != 0) con.broken = true;
    return fault;
}

// Sets the offset of standard input to just after the last byte consumed, when it is
// seekable, and forgets the read-ahead; a pipe or terminal keeps it. Safe in a signal
// handler.
void giveback() {
    std::size_t ahead = con.inlen - con.inpos;
    if (ahead > 0 && rt_sysunread(ahead)) con.inpos = con.inlen;
}

[[noreturn]] void fail(const char* what, int fault) {
    report(what, rt_sysreason(fault, false));
    giveback();
    rt_conexit(1);
}

// The write-out at the end of the program, in an exit handler. Exit handlers cannot
// change the status but by ending the process themselves: stdio is flushed first, as
// exit would have done. Where other threads may hold the console it waits its turn, for
// a while at most and not for a call that is reading its answer (rt_sysendlock); when
// it did not get the lock, the write-out goes on all the same, as stdio's end does, and
// unread input stays where it is (the holder may be reading it).
void end(int status) {
    bool own = rt_consingle() || rt_sysholds() > 0;  // no other thread, or inside our own call
    bool took = !own && rt_sysendlock();
    int fault = writeout();
    con.through = true;
    if (own || took) giveback();
    if (took) rt_sysunlock();
    if (fault == 0) return;
    report(CON_WRITE, rt_sysreason(fault, false));
    if (status != 0) return;
    fflush(nullptr);
    _Exit(1);
}

// Where the C library tells exit handlers the status, the handler takes it from there;
// elsewhere it knows only the statuses of the runtime's own exits.
#if RT_HAVE_ON_EXIT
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
    int fault = writeout();
    if (fault == 0) return;
    if (con.through)
        report(CON_WRITE, rt_sysreason(fault, false));
    else
        fail(CON_WRITE, fault);
}

// Writes out the full block when the buffered output reaches it, and moves what lies
// behind it (less than RT_CON_LINE bytes) to the front: the blocks go out as put sends
// them.
void spill() {
    if (con.outlen < RT_CON_BLOCK) return;
    std::size_t behind = con.outlen - RT_CON_BLOCK;
    con.outlen = RT_CON_BLOCK;
    flush();
    memmove(con.out, con.out + RT_CON_BLOCK, behind);
    con.outlen = behind;
}

// Writes out the full output block and gives the place to go on at.
char* full() {
    con.outlen = RT_CON_BLOCK;
    flush();
    return con.out + con.outlen;
}

// Copies the run of s[0..n) before its first LF to o and gives its length (n when there
// is none). A short text, just written by the caller, is copied byte by byte as it is
// looked at: a wide load across bytes still on their way to memory costs more than
// such a copy.
std::size_t copyrun(char* o, const char* s, std::size_t n) {
    if (n >= CON_SCAN) {
        const char* lf = static_cast<const char*>(memchr(s, '\n', n));
        std::size_t run = lf ? static_cast<std::size_t>(lf - s) : n;
        memcpy(o, s, run);
        return run;
    }
    std::size_t run = 0;
    for (; run < n && s[run] != '\n'; ++run)
        o[run] = s[run];
    return run;
}

// Buffers n bytes of text, each LF as CR LF: copied run by run up to each line end, CR LF
// in place of the LF, each block written out as it fills (a CR LF may straddle two
// blocks).
void put(const char* s, std::size_t n) {
    char* o = con.out + con.outlen;
    char* const top = con.out + RT_CON_BLOCK;
    while (n > 0) {
        std::size_t t = std::min(n, static_cast<std::size_t>(top - o));  // at least 1
        std::size_t run = copyrun(o, s, t);
        o += run;
        s += run;
        n -= run;
        if (run < t) {  // a line end, with room for its CR at least
            *o++ = '\r';
            if (o == top) o = full();
            *o++ = '\n';
            ++s;
            --n;
        }
        if (o == top) o = full();
    }
    con.outlen = static_cast<std::size_t>(o - con.out);
}

// The end of an output call: on a terminal, and after the write-out at exit, everything
// goes out.
void done() {
    if (con.through || tty()) flush();
}

// Reads the next block of standard input; false at end of input. A person types what a
// terminal gives: what is buffered goes out first, wherever standard output goes, so that
// the prompt is seen before its answer is awaited.
bool refill() {
    if (con.outlen > 0 && intty()) flush();
    std::size_t got = 0;
    int fault = rt_sysread(con.in, sizeof con.in, &got);
    if (got > 0) {
        con.inpos = 0;
        con.inlen = got;
        return true;
    }
    con.ended = true;
    if (fault != 0) fail(CON_READ, fault);
    return false;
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
    rt_syshold();
    return true;
}

void rt_conunlock() {
    rt_sysrelease();
}

void rt_coninit() {
    // A call that a jump left (a stop hook's) left its hold behind: given back here.
    if (rt_sysholds() > 0) {
        rt_syssetholds(0);
        rt_sysunlock();
    }
    rt_concall call;
    con.tty = rt_systerminal(RT_SYS_OUT);
    con.intty = rt_systerminal(RT_SYS_IN);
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

char* rt_outroom() {
    return con.out + con.outlen;  // below RT_CON_BLOCK: a full block is written at once
}

void rt_outtake(std::size_t n) {
    con.outlen += n;
    spill();
    done();
}

void rt_outraw(const char* s, std::size_t n) {
    rt_concall call;
    memcpy(con.out + con.outlen, s, n);
    rt_outtake(n);
}

void rt_puts(const char* s) {
    rt_concall call;
    put(s, strlen(s));
    put("\n", 1);
    done();
}

void rt_err(const char* s, std::size_t n) {
    rt_syswrite(RT_SYS_ERR, s, n);  // nowhere left to report a failure
}

void rt_conflush() {
    rt_concall call;
    flush();
}

void rt_conend() {
    int saved = errno;
    int fault = writeout();
    if (fault != 0) report(CON_WRITE, rt_sysreason(fault, true));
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
