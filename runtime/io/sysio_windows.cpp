// The console's system layer on Windows: the standard handles through ReadFile and
// WriteFile, so that the C library's text mode never sees the console's bytes and the
// host's descriptors keep their modes; SRW locks. Windows has no fork: the lock needs
// no care for a child.
//
// A non-blocking (PIPE_NOWAIT) pipe has no readiness to wait on: an empty one is
// looked at again after a millisecond's sleep, as is a full one that took nothing.
#include <windows.h>

#include <cstdint>

#include "runtime/io/chars.h"
#include "runtime/io/sysio.h"

namespace {

SRWLOCK sys_lock = SRWLOCK_INIT;
// The end's turn. While rt_sysendlock waits for the lock, closing is set and it holds
// the gate: a call that begins then waits at the gate, so the end waits only for the
// calls already under way. reading: a read of standard input is under way, which may
// never return; set with release order, so that an end that sees it may use what the
// reading call wrote before its read.
SRWLOCK sys_gate = SRWLOCK_INIT;
bool sys_closing;
bool sys_reading;
// The slot of the console's count of each thread's holds, made at its first use.
INIT_ONCE sys_slot_once = INIT_ONCE_STATIC_INIT;
DWORD sys_slot = TLS_OUT_OF_INDEXES;
// rt_sysendlock's wait: this many steps of a millisecond at most, a second in all.
constexpr int SYS_END_STEPS = 1000;

constexpr DWORD SYS_STD[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
constexpr DWORD SYS_CHUNK = 1u << 30;  // the most one call moves

// The handle of a stream, or none (a closed stream, or a program without a console).
HANDLE handle(int stream) {
    HANDLE h = GetStdHandle(SYS_STD[stream]);
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

bool pipe(HANDLE h) {
    return GetFileType(h) == FILE_TYPE_PIPE;
}

// Waits until a pipe holds something to read, or its writer has gone (the read then
// says so).
void await_input(HANDLE h) {
    DWORD avail = 0;
    while (PeekNamedPipe(h, nullptr, 0, nullptr, &avail, nullptr) && avail == 0)
        Sleep(1);
}

BOOL CALLBACK make_slot(INIT_ONCE*, void*, void**) {
    sys_slot = TlsAlloc();
    return sys_slot != TLS_OUT_OF_INDEXES;
}

DWORD slot() {
    InitOnceExecuteOnce(&sys_slot_once, make_slot, nullptr, nullptr);
    return sys_slot;
}

}  // namespace

int rt_syswrite(int stream, const char* s, std::size_t n) {
    HANDLE h = handle(stream);
    if (!h) return ERROR_INVALID_HANDLE;
    while (n > 0) {
        DWORD chunk = n < SYS_CHUNK ? static_cast<DWORD>(n) : SYS_CHUNK;
        DWORD w = 0;
        if (!WriteFile(h, s, chunk, &w, nullptr)) {
            DWORD fault = GetLastError();
            if (fault == ERROR_OPERATION_ABORTED) continue;  // interrupted
            return static_cast<int>(fault);
        }
        if (w == 0) {
            if (!pipe(h)) return ERROR_WRITE_FAULT;  // a device that takes nothing
            Sleep(1);                                // a full non-blocking pipe
            continue;
        }
        s += w;
        n -= w;
    }
    return 0;
}

int rt_sysoutblock(char* block, std::size_t* len) {
    std::size_t n = *len;
    *len = 0;
    return rt_syswrite(RT_SYS_OUT, block, n);
}

int rt_sysread(char* buf, std::size_t size, std::size_t* got) {
    *got = 0;
    HANDLE h = handle(RT_SYS_IN);
    if (!h) return ERROR_INVALID_HANDLE;
    DWORD chunk = size < SYS_CHUNK ? static_cast<DWORD>(size) : SYS_CHUNK;
    for (;;) {
        DWORD r = 0;
        __atomic_store_n(&sys_reading, true, __ATOMIC_RELEASE);
        BOOL read = ReadFile(h, buf, chunk, &r, nullptr);
        __atomic_store_n(&sys_reading, false, __ATOMIC_RELAXED);
        if (read) {
            *got = r;
            return 0;
        }
        DWORD fault = GetLastError();
        switch (fault) {
            case ERROR_BROKEN_PIPE:  // the writer has gone: end of input
            case ERROR_HANDLE_EOF:
                return 0;
            case ERROR_NO_DATA:  // an empty non-blocking pipe
                await_input(h);
                continue;
            case ERROR_OPERATION_ABORTED:  // interrupted
                continue;
            default:
                return static_cast<int>(fault);
        }
    }
}

bool rt_systerminal(int stream) {
    HANDLE h = handle(stream);
    DWORD mode;
    return h && GetFileType(h) == FILE_TYPE_CHAR && GetConsoleMode(h, &mode);
}

bool rt_sysunread(std::size_t n) {
    HANDLE h = handle(RT_SYS_IN);
    if (!h || GetFileType(h) != FILE_TYPE_DISK) return false;
    LARGE_INTEGER back;
    back.QuadPart = -static_cast<LONGLONG>(n);
    return SetFilePointerEx(h, back, nullptr, FILE_CURRENT);
}

const char* rt_sysprogram() {
    static char name[MAX_PATH];
    if (name[0]) return name;
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) return "program";
    DWORD start = n;
    while (start > 0 && path[start - 1] != '\\' && path[start - 1] != '/')
        --start;
    DWORD end = n;
    if (end - start > 4 && path[end - 4] == '.' && (path[end - 3] | 0x20) == 'e' &&
        (path[end - 2] | 0x20) == 'x' && (path[end - 1] | 0x20) == 'e')
        end -= 4;
    for (DWORD i = start; i < end; ++i)
        name[i - start] = path[i];
    name[end - start] = 0;
    return name;
}

// The system's own texts are translated and need a buffer from FormatMessage: the
// faults a standard stream meets are named in the words the POSIX systems use.
const char* rt_sysreason(int fault, bool) {
    switch (static_cast<DWORD>(fault)) {
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:             // a write to a pipe whose reader has gone
        case ERROR_PIPE_NOT_CONNECTED:  // the same, on the pipe of a POSIX host under wine
            return "Broken pipe";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return "No space left on device";
        case ERROR_INVALID_HANDLE:
            return "Bad file descriptor";
        case ERROR_ACCESS_DENIED:
            return "Permission denied";
        case ERROR_WRITE_FAULT:
        case ERROR_READ_FAULT:
        case ERROR_GEN_FAILURE:
            return "Input/output error";
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return "Cannot allocate memory";
        default: {  // "Windows error <number>"; safe in a handler
            static char text[sizeof "Windows error " + RT_UDIGITS];
            std::size_t n = rt_copytext(text, sizeof text, 0, "Windows error ");
            *rt_utoa(text + n, static_cast<DWORD>(fault)) = 0;
            return text;
        }
    }
}

unsigned rt_sysholds() {
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(TlsGetValue(slot())));
}

void rt_syssetholds(unsigned n) {
    TlsSetValue(slot(), reinterpret_cast<void*>(static_cast<std::uintptr_t>(n)));
}

namespace {

void take() {
    if (__atomic_load_n(&sys_closing, __ATOMIC_RELAXED)) {  // the end's turn first
        AcquireSRWLockExclusive(&sys_gate);
        ReleaseSRWLockExclusive(&sys_gate);
    }
    AcquireSRWLockExclusive(&sys_lock);
}

}  // namespace

void rt_syshold() {
    unsigned depth = rt_sysholds();
    rt_syssetholds(depth + 1);
    if (depth == 0) take();
}

void rt_sysrelease() {
    unsigned depth = rt_sysholds() - 1;
    rt_syssetholds(depth);
    if (depth == 0) rt_sysunlock();
}

bool rt_systrylock() {
    return TryAcquireSRWLockExclusive(&sys_lock) != 0;
}

void rt_sysunlock() {
    ReleaseSRWLockExclusive(&sys_lock);
}

bool rt_sysendlock() {
    AcquireSRWLockExclusive(&sys_gate);
    __atomic_store_n(&sys_closing, true, __ATOMIC_RELAXED);
    bool took = false;
    for (int step = 0; step <= SYS_END_STEPS; ++step) {
        took = rt_systrylock();
        if (took || __atomic_load_n(&sys_reading, __ATOMIC_ACQUIRE)) break;
        Sleep(1);
    }
    __atomic_store_n(&sys_closing, false, __ATOMIC_RELAXED);
    ReleaseSRWLockExclusive(&sys_gate);
    return took;
}
