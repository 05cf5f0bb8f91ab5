#include "fuzz/harness.h"

#include <fcntl.h>
#include <setjmp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "runtime/fp/fpenv.h"
#include "runtime/io/console.h"

namespace {

sigjmp_buf stop_jump;
volatile int stop_status;
volatile bool armed;

int input_fd() {
    static int fd = [] {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
        return memfd_create("fuzz-stdin", 0);
    }();
    return fd;
}

}  // namespace

// libFuzzer's start-up hook: the targets run in the program's floating-point environment.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rt_fpinit();
    return 0;
}

extern "C" void rt_fpstop_hook(int status) {
    if (!armed) _exit(status);
    stop_status = status;
    siglongjmp(stop_jump, 1);
}

int fuzz_run(const std::uint8_t* data, std::size_t size, void (*body)(void*), void* arg) {
    int fd = input_fd();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    dup2(fd, 0);
    lseek(0, 0, SEEK_SET);
    rt_coninit();
    if (sigsetjmp(stop_jump, 1) == 0) {
        armed = true;
        body(arg);
        armed = false;
        rt_conflush();
        return 0;
    }
    armed = false;
    rt_fpinit();  // the stop left the units with sticky flags and all traps masked
    return stop_status;
}
