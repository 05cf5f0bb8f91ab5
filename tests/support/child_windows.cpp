// The child processes of the tests on Windows. A program is started by CreateProcess
// with its standard handles on a temporary file and pipes. Code runs in a child that is
// the test program itself, started again with a filter for the test that called and the
// number of the call within that test in SINEBAR_CHILD_CALL: there the test runs again up
// to that call, the calls before it made as in the parent (each a child of its own), and
// at that call the code runs and the child ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/io/console.h"
#include "tests/support/child.h"

namespace {

constexpr const char* CHILD_CALL = "SINEBAR_CHILD_CALL";

SECURITY_ATTRIBUTES inherited = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

// Ends the test process when the system refuses what a child needs, saying what and why
// on standard error, so that the test's output shows the system's fault.
[[noreturn]] void stop(const char* what, const char* detail = "") {
    std::fprintf(stderr, "child process: %s failed: Windows error %lu %s\n", what, GetLastError(),
                 detail);
    std::fflush(stderr);
    std::abort();
}

// A temporary file holding text, inheritable, at its start; deleted when its last
// handle closes.
HANDLE temp_handle(const std::string& text) {
    char dir[MAX_PATH], name[MAX_PATH];
    if (!GetTempPathA(sizeof dir, dir) || !GetTempFileNameA(dir, "sb", 0, name))
        stop("GetTempFileName");
    HANDLE h = CreateFileA(
        name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) stop("CreateFile", name);
    DWORD w = 0;
    if (!text.empty() &&
        (!WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &w, nullptr) ||
         w != text.size()))
        stop("WriteFile", name);
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    return h;
}

struct pipe_ends {
    HANDLE read, write;  // the write end inherited by the child
};

pipe_ends make_pipe() {
    pipe_ends p;
    if (!CreatePipe(&p.read, &p.write, &inherited, 0)) stop("CreatePipe");
    SetHandleInformation(p.read, HANDLE_FLAG_INHERIT, 0);
    return p;
}

struct draining {
    HANDLE from;
    std::string got;
};

DWORD WINAPI drain_thread(void* arg) {
    auto* d = static_cast<draining*>(arg);
    d->got = drain(d->from);
    return 0;
}

// Runs the command line with standard input a file holding input and standard output
// and error on pipes (one pipe when merge is set).
child_result run(std::string command, const std::string& input, bool merge) {
    HANDLE in = temp_handle(input);
    pipe_ends out = make_pipe(), err = make_pipe();
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out.write;
    si.hStdError = merge ? out.write : err.write;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                        &pi))
        stop("CreateProcess", command.c_str());
    CloseHandle(pi.hThread);
    CloseHandle(out.write);
    CloseHandle(err.write);
    // Both pipes read together, so that a child filling one never blocks.
    draining e = {err.read, {}};
    HANDLE thread = CreateThread(nullptr, 0, drain_thread, &e, 0, nullptr);
    child_result r;
    r.out = drain(out.read);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    r.err = e.got;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    r.status = static_cast<int>(code);
    r.rest = drain(in);  // the child shared the file offset
    CloseHandle(in);
    CloseHandle(out.read);
    CloseHandle(err.read);
    return r;
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

std::string self() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, n);
}

}  // namespace

std::string drain(HANDLE h) {
    std::string s;
    char buf[4096];
    DWORD n;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0)
        s.append(buf, n);
    return s;
}

int temp_with(const std::string& text) {
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(temp_handle(text)), _O_BINARY | _O_RDWR);
    if (fd < 0) std::abort();
    return fd;
}

std::string program_name() {
    std::string path = self();
    std::size_t slash = path.find_last_of("\\/");
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
        name.resize(name.size() - 4);
    return name;
}

bool in_child() {
    return std::getenv(CHILD_CALL) != nullptr;
}

child_result run_child(const std::function<void()>& body, const std::string& input, bool merge) {
    // The calls are counted within each test.
    static const testing::TestInfo* test = nullptr;
    static int calls = 0;
    const testing::TestInfo* now = testing::UnitTest::GetInstance()->current_test_info();
    if (now != test) {
        test = now;
        calls = 0;
    }
    int call = calls++;
    const char* want = std::getenv(CHILD_CALL);
    std::string target = want ? want : "";
    if (want && std::atoi(want) == call) {
        rt_coninit();
        body();
        std::exit(0);
    }
    // In the parent, or in a child at a call before its own: a child of its own for this
    // call, so that what the test does with the result goes on as in the parent.
    std::string filter =
        std::string("--gtest_filter=") + now->test_suite_name() + "." + now->name();
    SetEnvironmentVariableA(CHILD_CALL, std::to_string(call).c_str());
    child_result r = run(quoted(self()) + " " + filter, input, merge);
    SetEnvironmentVariableA(CHILD_CALL, want ? target.c_str() : nullptr);
    return r;
}

child_result run_program(const char* path, const std::string& input, const char* arg) {
    std::string command = quoted(path);
    if (arg) command += " " + quoted(arg);
    return run(command, input, false);
}
