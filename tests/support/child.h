// Test helpers: run code or a program as a child process with given standard input,
// and capture the console of the test process itself. The child processes are made by
// fork on POSIX systems (child.cpp); on Windows (child_windows.cpp) a program is started
// by CreateProcess, and code runs in the test program itself started again for the one
// test that called, which in that process runs the test up to the same call and the code
// there (so what the test does before the call must go the same way in every process,
// and the code must not depend on the parent's state).
#pragma once

#ifndef _WIN32
#include <sys/syscall.h>
#include <sys/types.h>
#endif

#include <functional>
#include <string>

struct child_result {
    std::string out;   // standard output
    std::string err;   // standard error
    int status;        // exit status, or 128 + signal number when killed
    std::string rest;  // the input left after the child's offset in it
};

// Reads fd to its end.
std::string read_all(int fd);

// A temporary file holding text, open for reading and writing at its start, removed
// when closed.
int temp_with(const std::string& text);

// The name of the running program as the runtime's fault lines give it.
std::string program_name();

// On Windows: a child that the test program started to run a test's code there. Its
// gtest output is off, so that the child's standard output is the code's alone.
bool in_child();

// Runs body in a child with stdin a file holding input and stdout and stderr on pipes
// (or both on one pipe when merge is set, to show their order); the child ends with
// exit(0) after body, as a program returning from main does.
child_result run_child(const std::function<void()>& body, const std::string& input = "",
                       bool merge = false);

// Runs the program at path, with one argument when arg is given, in the same way.
child_result run_program(const char* path, const std::string& input, const char* arg = nullptr);

// Redirects the runtime's console to files for the life of the object: standard input
// reads input; out() and err() return what was written to standard output and standard
// error so far.
class console_capture {
   public:
    explicit console_capture(const std::string& input = "");
    ~console_capture();
    std::string out();
    std::string err();

   private:
    int saved_[3];
    int fd_[3];
};

#ifndef _WIN32
#if defined(SINEBAR_EMULATED)
// Under qemu-user the process makes the emulator's own calls, the x86-64 host's: read,
// write, and ppoll for the guest's poll.
constexpr int SYS_READ = 0;
constexpr int SYS_WRITE = 1;
constexpr int SYS_POLL = 271;
#else
constexpr int SYS_READ = SYS_read;
constexpr int SYS_WRITE = SYS_write;
#ifdef SYS_poll
constexpr int SYS_POLL = SYS_poll;
#else
constexpr int SYS_POLL = SYS_ppoll;
#endif
#endif

// Waits until the process or thread tid sits in the system call, or a few seconds have
// passed.
void wait_in(pid_t tid, int syscall);
#else
// Reads a handle (a HANDLE) to its end: a pipe's writers gone, a file's end.
std::string drain(void* handle);
#endif
