// The console of the test process redirected to temporary files.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "runtime/io/console.h"
#include "tests/support/child.h"

std::string read_all(int fd) {
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        s.append(buf, static_cast<size_t>(n));
    return s;
}

console_capture::console_capture(const std::string& input) {
    // Flushed before the descriptors change, so that output still pending goes to the old standard
    // output, not into the capture file.
    rt_conflush();
    for (int i = 0; i < 3; ++i) {
        // Keeps the original open, since dup2 below closes descriptor i; the destructor puts it
        // back.
        saved_[i] = dup(i);
        fd_[i] = temp_with(i == 0 ? input : "");
        dup2(fd_[i], i);
    }
    rt_coninit();
}

console_capture::~console_capture() {
    rt_conflush();
    for (int i = 0; i < 3; ++i) {
        dup2(saved_[i], i);
        close(saved_[i]);
        close(fd_[i]);
    }
    rt_coninit();
}

// The whole file behind fd, leaving its offset where it was.
static std::string contents(int fd) {
    // Through dup2 the descriptor shares its offset with standard output or error, so the next
    // write there would start wherever reading left it.
    off_t end = lseek(fd, 0, SEEK_CUR);
    lseek(fd, 0, SEEK_SET);
    std::string s = read_all(fd);
    lseek(fd, end, SEEK_SET);
    return s;
}

std::string console_capture::out() {
    rt_conflush();
    return contents(fd_[1]);
}

std::string console_capture::err() {
    return contents(fd_[2]);
}
