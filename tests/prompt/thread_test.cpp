// Calls of the library from several threads at once, standard output a file: every
// call's output whole and in one piece, none lost or doubled, each answer read whole by
// one reader. The end of the program while other threads write, a fork while another
// thread holds the console, and threads cancelled while their calls wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "prompt/prompt.h"
#include "runtime/io/console.h"
#include "tests/support/child.h"

namespace {

constexpr int PRINTERS = 4;
constexpr int LINES = 20000;  // per printing thread
constexpr int ASKERS = 2;
constexpr int ANSWERS = 3000;  // in all, shared by the asking threads

const char* const LABELS[PRINTERS] = {"t0", "t1", "t2", "t3"};
const char* const ASKS[ASKERS] = {"a", "b"};

// Digits of v with commas between groups of three, as vpr shows an "ld" value.
std::string grouped(std::int32_t v) {
    std::string d = std::to_string(v), g;
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (i > 0 && (d.size() - i) % 3 == 0) g += ',';
        g += d[i];
    }
    return g;
}

// Takes the line of the printing thread that comes next at out[*at], if one does, and
// counts it in next.
bool take_printed(const std::string& out, std::size_t* at, int next[PRINTERS]) {
    for (int k = 0; k < PRINTERS; ++k) {
        std::string line = std::string(LABELS[k]) + " = " + grouped(next[k]) + "\r\n";
        if (out.compare(*at, line.size(), line) == 0) {
            *at += line.size();
            ++next[k];
            return true;
        }
    }
    return false;
}

// The asking threads write each answer they got to standard error, one line each in one
// unbuffered write.
void ask(int who) {
    for (;;) {
        std::int32_t got = -2;
        vin(ASKS[who], &got, "ld", -1, "");
        if (got < 0) return;  // end of input: the default
        char line[32];
        int n = std::snprintf(line, sizeof line, "%d %d\n", who, static_cast<int>(got));
        rt_err(line, static_cast<std::size_t>(n));
    }
}

void print(int who) {
    for (std::int32_t i = 0; i < LINES; ++i)
        vpr(LABELS[who], &i, "ld\n");
}

TEST(threads, every_call_whole_and_counted) {
    std::string input;
    for (int i = 0; i < ANSWERS; ++i)
        input += std::to_string(i) + "\n";
    child_result r = run_child(
        [] {
            int out = temp_with("");
            int to_test = dup(1);  // the pipe to the test
#if defined(_WIN32)
            _setmode(to_test, _O_BINARY);  // the bytes as the console wrote them
#endif
            dup2(out, 1);
            rt_coninit();  // standard output a file from here on
            std::vector<std::thread> threads;
            for (int k = 0; k < PRINTERS; ++k)
                threads.emplace_back(print, k);
            for (int k = 0; k < ASKERS; ++k)
                threads.emplace_back(ask, k);
            for (std::thread& t : threads)
                t.join();
            rt_conflush();
            lseek(out, 0, SEEK_SET);
            std::string all = read_all(out);
            if (write(to_test, all.data(), all.size()) != static_cast<ssize_t>(all.size()))
                std::abort();
        },
        input);
    ASSERT_EQ(0, r.status);

    // The output is a sequence of whole pieces: a printing thread's line, or an asking
    // thread's prompt. Each printing thread's lines come in the order it made them.
    int next[PRINTERS] = {};
    int prompts[ASKERS] = {};
    std::size_t at = 0;
    const std::string& out = r.out;
    while (at < out.size()) {
        bool matched = take_printed(out, &at, next);
        for (int k = 0; k < ASKERS && !matched; ++k) {
            std::string prompt = std::string(ASKS[k]) + " [-1] ? ";
            if (out.compare(at, prompt.size(), prompt) == 0) {
                at += prompt.size();
                ++prompts[k];
                matched = true;
            }
        }
        ASSERT_TRUE(matched) << "a piece out of place at byte " << at << ": " << out.substr(at, 40);
    }
    for (int k = 0; k < PRINTERS; ++k)
        EXPECT_EQ(LINES, next[k]) << LABELS[k];

    // Every answer read once, whole, by one of the asking threads, each in input order;
    // each asking thread asked once more than it got, for the end of input.
    std::istringstream answers(r.err);
    std::vector<int> seen(ANSWERS, 0);
    int last[ASKERS] = {-1, -1};
    int got[ASKERS] = {};
    int who, value;
    while (answers >> who >> value) {
        ASSERT_TRUE(who >= 0 && who < ASKERS && value >= 0 && value < ANSWERS);
        EXPECT_LT(last[who], value);
        last[who] = value;
        ++seen[static_cast<std::size_t>(value)];
        ++got[who];
    }
    for (int i = 0; i < ANSWERS; ++i)
        ASSERT_EQ(1, seen[static_cast<std::size_t>(i)]) << "answer " << i;
    for (int k = 0; k < ASKERS; ++k)
        EXPECT_EQ(got[k] + 1, prompts[k]) << ASKS[k];
}

// exit() while four threads go on printing: the write-out at exit waits for the call
// that holds the console, so the output is the threads' lines, each whole, each thread's
// in order, however far each got before the process ended.
TEST(threads, exit_while_others_write_keeps_every_line_whole) {
    static std::atomic<int> printed[PRINTERS];
    child_result r = run_child([] {
        for (int k = 0; k < PRINTERS; ++k) {
            printed[k] = 0;
            std::thread([k] {
                for (std::int32_t i = 0;; ++i) {
                    vpr(LABELS[k], &i, "ld\n");
                    ++printed[k];
                }
            }).detach();
        }
        for (int k = 0; k < PRINTERS; ++k)
            while (printed[k] < 2000)
                std::this_thread::yield();
    });  // run_child ends with exit(0), the threads still printing
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ("", r.err);
    int next[PRINTERS] = {};
    std::size_t at = 0;
    while (at < r.out.size())
        ASSERT_TRUE(take_printed(r.out, &at, next))
            << "a torn line at byte " << at << ": " << r.out.substr(at, 40);
    for (int k = 0; k < PRINTERS; ++k)
        EXPECT_LE(2000, next[k]) << LABELS[k];
}

#if defined(_WIN32)
TEST(threads, forked_child_uses_the_console_another_thread_held) {
    GTEST_SKIP() << "no fork on Windows";
}
TEST(threads, cancelled_calls_give_the_console_back) {
    GTEST_SKIP() << "Windows cancels no thread that waits in a system call";
}
#else
// A thread waits in vin for an answer, holding the console, when another thread forks.
// The forked child has only the forking thread, and its console is free: its calls go
// through, and its end writes out. Like stdio's buffer, the console's starts with what
// the parent held: the waiting thread's prompt. The parent's own end does not wait for
// the answer that never comes.
TEST(threads, forked_child_uses_the_console_another_thread_held) {
    child_result r = run_child([] {
        int answers[2];
        if (pipe(answers) != 0) std::abort();
        dup2(answers[0], 0);  // an answer never written: the reader waits
        rt_coninit();
        static std::atomic<pid_t> reader{0};
        std::thread([] {
            reader = gettid();
            std::int32_t v = 0;
            vin("a", &v, "ld", -1, "");
        }).detach();
        while (reader == 0)
            std::this_thread::yield();
        wait_in(reader, SYS_READ);
        pid_t pid = fork();
        if (pid == 0) {
            alarm(10);  // a child stuck on the console ends by SIGALRM
            std::int32_t seven = 7;
            vpr("child", &seven, "ld\n");
#if defined(__SANITIZE_ADDRESS__)
            // LeakSanitizer's check at exit looks for the parent's threads, which a
            // forked child does not have, and says so on standard error: the child
            // writes out itself and ends without the exit handlers.
            rt_conflush();
            _exit(0);
#else
            std::exit(0);
#endif
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::string what = "forked child: status " + std::to_string(status) + "\n";
            rt_err(what.data(), what.size());
        }
    });
    EXPECT_EQ("", r.err);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("a [-1] ? child = 7\r\na [-1] ? ", r.out);
}

// Starts body on a thread of its own, as pthread_create takes it, and waits until the
// thread sits in the system call given.
pthread_t start_until_in(void (*body)(), int syscall) {
    static std::atomic<pid_t> tid;
    static void (*run)();
    tid = 0;
    run = body;
    pthread_t t;
    auto entry = [](void*) -> void* {
        tid = gettid();
        run();
        return nullptr;
    };
    if (pthread_create(&t, nullptr, entry, nullptr) != 0) std::abort();
    while (tid == 0)
        std::this_thread::yield();
    wait_in(tid, syscall);
    return t;
}

void cancel(pthread_t t) {
    void* result = nullptr;
    if (pthread_cancel(t) != 0 || pthread_join(t, &result) != 0 || result != PTHREAD_CANCELED)
        std::abort();
}

// A thread cancelled while its call waits, in the read of an answer that never comes
// (vin's, vinr's) and in vpr's write to a full pipe, gives the console back as it ends: the next
// calls of the other threads go through, and what the cancelled calls had put in the buffer (the
// prompt, the block that did not go out) goes out whole before what follows.
TEST(threads, cancelled_calls_give_the_console_back) {
    child_result r = run_child([] {
        alarm(10);  // a console that stays held ends the child by SIGALRM
        int answers[2], out[2];
        if (pipe(answers) != 0 || pipe(out) != 0) std::abort();
        int to_test = dup(1);
        dup2(answers[0], 0);  // an answer never written: the reader waits
        dup2(out[1], 1);
        rt_coninit();
        cancel(start_until_in(
            [] {
                std::int32_t v = 0;
                vin("a", &v, "ld", -1, "");
            },
            SYS_READ));
        cancel(start_until_in(
            [] {
                double v = 0;
                vinr("r", &v, "lf", 2.5, "mm", 0, 10);
            },
            SYS_READ));
        // The pipe filled to the last byte, then a thread prints until its write waits.
        fcntl(out[1], F_SETFL, O_NONBLOCK);
        std::size_t filled = 0;
        char junk[4096] = {};
        for (std::size_t size = sizeof junk; size > 0; size /= 2) {
            ssize_t w;
            while ((w = write(out[1], junk, size)) > 0)
                filled += static_cast<std::size_t>(w);
        }
        fcntl(out[1], F_SETFL, 0);
        cancel(start_until_in(
            [] {
                for (std::int32_t i = 0;; ++i)
                    vpr("b", &i, "ld\n");
            },
            SYS_WRITE));
        for (std::size_t n = 0; n < filled;) {
            ssize_t got = read(out[0], junk, std::min(sizeof junk, filled - n));
            if (got <= 0) std::abort();
            n += static_cast<std::size_t>(got);
        }
        std::int32_t seven = 7;
        vpr("c", &seven, "ld\n");
        rt_conflush();
        close(out[1]);
        close(1);
        std::string all = read_all(out[0]);
        if (write(to_test, all.data(), all.size()) != static_cast<ssize_t>(all.size()))
            std::abort();
    });
    EXPECT_EQ("", r.err);
    EXPECT_EQ(0, r.status);
    // The block the writer waited on: the readers' prompts, then the writer's lines up to
    // the block's end, the last one cut there.
    std::string block = "a [-1] ? r [2.5 mm] ? ";
    for (int i = 0; block.size() < RT_CON_BLOCK; ++i)
        block += "b = " + grouped(i) + "\r\n";
    block.resize(RT_CON_BLOCK);
    EXPECT_EQ(block + "c = 7\r\n", r.out);
}

#endif

}  // namespace
