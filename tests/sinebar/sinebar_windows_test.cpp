// The program on Windows with its standard handles closed, on a pipe whose reader has
// gone, on non-blocking pipes, with a long answer and with input left for the next
// reader: started by CreateProcess with the handles given.
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "tests/sinebar/session.h"
#include "tests/support/child.h"
#include "tests/support/support.h"

namespace {

SECURITY_ATTRIBUTES inherited = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

struct pipe_ends {
    HANDLE read, write;
};

// A pipe whose end for the child (the write end when to_child is false) is inherited.
pipe_ends make_pipe(bool to_child, DWORD size = 0) {
    pipe_ends p;
    if (!CreatePipe(&p.read, &p.write, &inherited, size)) std::abort();
    SetHandleInformation(to_child ? p.write : p.read, HANDLE_FLAG_INHERIT, 0);
    return p;
}

void nowait(HANDLE h) {
    DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
    if (!SetNamedPipeHandleState(h, &mode, nullptr, nullptr)) std::abort();
}

// A file holding text, at its start, inheritable.
HANDLE input_file(const std::string& text) {
    int fd = temp_with(text);
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    HANDLE copy;
    if (!DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
        std::abort();
    _close(fd);
    return copy;
}

struct io_result {
    std::string arrived;  // on standard output
    std::string err;
    int status;
};

// Runs sinebar with standard input and output on the given handles (null: none), which
// this closes, and standard error on a pipe. during runs in the meantime, with the
// child's process, and returns what arrived on standard output.
io_result run_on(HANDLE in, HANDLE out, const std::function<std::string(HANDLE)>& during) {
    pipe_ends err = make_pipe(false);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err.write;
    PROCESS_INFORMATION pi;
    std::string command = std::string("\"") + SINEBAR_PATH + "\"";
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                        &pi))
        std::abort();
    CloseHandle(pi.hThread);
    if (in) CloseHandle(in);
    if (out) CloseHandle(out);
    CloseHandle(err.write);
    io_result r;
    r.arrived = during(pi.hProcess);
    r.err = drain(err.read);
    CloseHandle(err.read);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    r.status = static_cast<int>(code);
    CloseHandle(pi.hProcess);
    return r;
}

std::string nothing(HANDLE) {
    return "";
}

// What arrives on a pipe that sinebar writes to, read to its end.
io_result run_to_pipe(HANDLE in) {
    pipe_ends out = make_pipe(false);
    HANDLE reader = out.read;
    io_result r = run_on(in, out.write, [reader](HANDLE) { return drain(reader); });
    CloseHandle(reader);
    return r;
}

struct io_case {
    const char* name;
    io_result (*run)();
    std::string arrived;
    std::string err;
    int status;
};

void PrintTo(const io_case& c, std::ostream* os) {
    *os << c.name;
}

const io_case IO_CASES[] = {
    {"stdout_closed", [] { return run_on(input_file("2\n60\n"), nullptr, nothing); }, "",
     cannot("write standard output", "Bad file descriptor"), 1},
    // No SIGPIPE on Windows: the write fails, is reported and the status is 1.
    {"broken_pipe",
     [] {
         pipe_ends out = make_pipe(false);
         CloseHandle(out.read);
         return run_on(input_file("2\n60\n"), out.write, nothing);
     },
     "", cannot("write standard output", "Broken pipe"), 1},
    {"stdin_closed", [] { return run_to_pipe(nullptr); }, FIRST_PROMPT,
     cannot("read standard input", "Bad file descriptor"), 1},
    // The answers come late on a pipe that says it has none yet: the reads wait.
    {"nonblocking_stdin_late_writer",
     [] {
         pipe_ends in = make_pipe(true);
         nowait(in.read);
         pipe_ends out = make_pipe(false);
         HANDLE writer = in.write, reader = out.read;
         return run_on(in.read, out.write, [writer, reader](HANDLE) {
             // Long enough for sinebar to start and find the pipe empty, under wine too.
             DWORD w1 = 0, w2 = 0;
             Sleep(500);
             WriteFile(writer, "2\n", 2, &w1, nullptr);
             Sleep(500);
             WriteFile(writer, "60\n", 3, &w2, nullptr);
             CloseHandle(writer);
             std::string got = drain(reader);
             CloseHandle(reader);
             return got + (w1 == 2 && w2 == 3 ? "" : "(answers not taken)");
         });
     },
     PROMPTS + result("0.6667"), "", 0},
    // The pipe is full before sinebar starts: its write waits for the reader.
    {"nonblocking_stdout_slow_reader",
     [] {
         pipe_ends out = make_pipe(false, 4096);
         nowait(out.write);
         std::string block(4096, '#');
         std::size_t filled = 0;
         DWORD w;
         while (WriteFile(out.write, block.data(), static_cast<DWORD>(block.size()), &w, nullptr) &&
                w > 0)
             filled += w;
         HANDLE reader = out.read;
         return run_on(input_file("2\n60\n"), out.write, [reader, filled](HANDLE) {
             Sleep(500);
             std::string got = drain(reader);
             CloseHandle(reader);
             if (filled == 0 || got.compare(0, filled, std::string(filled, '#')) != 0)
                 return std::string("lost");
             return got.substr(filled);
         });
     },
     PROMPTS + result("0.6667"), "", 0},
};

class sinebar_io : public testing::TestWithParam<io_case> {};

TEST_P(sinebar_io, arrived_report_and_status) {
    const io_case& c = GetParam();
    io_result r = c.run();
    EXPECT_EQ(c.arrived, r.arrived);
    EXPECT_EQ(c.err, r.err);
    EXPECT_EQ(c.status, r.status);
}

INSTANTIATE_TEST_SUITE_P(faults, sinebar_io, testing::ValuesIn(IO_CASES), CASE_NAME);

TEST(sinebar_io, faults_that_windows_does_not_have) {
    GTEST_SKIP() << "no device that is always full (stdout_full), no directory as standard input "
                    "(stdin_a_directory), no SIGPIPE (broken_pipe_kills) and no signals between "
                    "processes (sigfpe_sent_from_outside) on Windows";
}

// The peak working set of sinebar while it waits after a first answer of n bytes with
// no line end, in bytes; the run then gets "\n60\n" and ends, and *r is what it gave.
std::size_t peak_after_answer(std::size_t n, io_result* r) {
    pipe_ends in = make_pipe(true);
    pipe_ends out = make_pipe(false);
    HANDLE writer = in.write, reader = out.read;
    std::size_t peak = 0;
    *r = run_on(in.read, out.write, [writer, reader, n, &peak](HANDLE process) {
        std::string block(1 << 16, '7');
        DWORD w;
        for (std::size_t left = n; left > 0; left -= w) {
            DWORD part = static_cast<DWORD>(left < block.size() ? left : block.size());
            if (!WriteFile(writer, block.data(), part, &w, nullptr)) break;
        }
        // All but a pipe's buffer of the answer read: the peak is the reading's. (Under
        // wine a process's counters read as zero once it has ended.)
        PROCESS_MEMORY_COUNTERS use = {};
        use.cb = sizeof use;
        if (GetProcessMemoryInfo(process, &use, sizeof use)) peak = use.PeakWorkingSetSize;
        WriteFile(writer, "\n60\n", 4, &w, nullptr);
        CloseHandle(writer);
        std::string got = drain(reader);
        CloseHandle(reader);
        return got;
    });
    return peak;
}

// A 64 MiB answer with no line end for its whole length: read in memory of an eighth of
// it, and the next line is the next answer. The peak working set under wine counts
// wine's own too: the bound holds for what the long line adds to the peak of a run with
// a first answer of 64 KiB.
TEST(sinebar_run, sixty_four_mebibyte_answer_line) {
    io_result base, r;
    std::size_t base_peak = peak_after_answer(1 << 16, &base);
    std::size_t peak = peak_after_answer(std::size_t(64) << 20, &r);
    for (const io_result* run : {&base, &r}) {
        EXPECT_EQ(0, run->status);
        // The number goes on past the 39 characters that count: refused, the default.
        EXPECT_EQ(PROMPTS + result("0.2500"), run->arrived);
    }
    ASSERT_GT(base_peak, 0u);
    EXPECT_LT(peak, base_peak + (std::size_t(8) << 20)) << "peak working set in bytes";
    std::printf("peak working set of sinebar: %zu KiB (%zu KiB after a 64 KiB answer)\n",
                peak >> 10, base_peak >> 10);
}

// The next program on the same handle starts at the next line, however sinebar ends.
TEST(sinebar_run, unread_input_is_left_for_the_next_reader) {
    for (const char* answers : {"1\n30\n", "1\n-180\n"}) {
        child_result r = run_program(SINEBAR_PATH, std::string(answers) + "third line\nfourth\n");
        EXPECT_EQ("third line\nfourth\n", r.rest) << answers;
    }
}

}  // namespace
