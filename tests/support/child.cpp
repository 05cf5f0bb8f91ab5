// The child processes of the tests on POSIX systems, by fork.
#include "tests/support/child.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "runtime/io/console.h"

namespace {

child_result run(const std::function<void()>& start, const std::string& input, bool merge) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) abort();
    int in = temp_with(input);
    // Empties the stdio buffers before fork: a child that ends by exit would write its copy of
    // them a second time.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in, 0);
        dup2(out[1], 1);
        dup2(merge ? out[1] : err[1], 2);
        close(out[0]);
        close(err[0]);
        start();
        _exit(127);
    }
    // While the parent holds a write end, read never reports the end of that pipe and the loop
    // below would not finish.
    close(out[1]);
    close(err[1]);
    child_result r;
    // Read both pipes together, so that a child filling one never blocks.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0 && poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                // poll ignores a negative descriptor, so the other pipe can be read on alone.
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by signal 9 gives 128 + 9 = 137.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.rest = read_all(in);  // the child shared the file offset
    close(in);
    return r;
}

}  // namespace

int temp_with(const std::string& text) {
    FILE* f = tmpfile();
    fwrite(text.data(), 1, text.size(), f);
    fflush(f);
    // The duplicate keeps the unnamed file alive after fclose, which closes only the stream's own
    // descriptor.
    int fd = dup(fileno(f));
    fclose(f);
    lseek(fd, 0, SEEK_SET);
    return fd;
}

std::string program_name() {
    return program_invocation_short_name;
}

bool in_child() {
    return false;
}

child_result run_child(const std::function<void()>& body, const std::string& input, bool merge) {
    return run(
        [&body] {
            rt_coninit();
            body();
            // Unlike _exit, this flushes stdio and runs the exit handlers, so output that body
            // left buffered still reaches the pipes.
            exit(0);
        },
        input, merge);
}

child_result run_program(const char* path, const std::string& input, const char* arg) {
    return run(
        [path, arg] {
            // A null arg ends the list early, and the program gets no argument beyond its name.
            execl(path, path, arg, static_cast<char*>(nullptr));
            _exit(126);
        },
        input, false);
}

void wait_in(pid_t tid, int syscall) {
    std::string path = "/proc/" + std::to_string(tid) + "/syscall";
    // At most 500 pauses of 10 ms, about 5 seconds; it then returns without telling the caller
    // that the call was not seen. A thread that is running shows a word in place of the number, so
    // fscanf fails and the loop tries again.
    for (int i = 0; i < 500; ++i) {
        FILE* f = fopen(path.c_str(), "r");
        int call = -1;
        bool known = f && fscanf(f, "%d", &call) == 1;
        if (f) fclose(f);
        if (known && call == syscall) return;
        timespec pause = {0, 10000000};
        nanosleep(&pause, nullptr);
    }
}
