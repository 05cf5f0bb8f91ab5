// Calls of the library from several threads at once, standard output a file: every
// call's output whole and in one piece, none lost or doubled, each answer read whole by
// one reader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "prompt/prompt.h"
#include "runtime/console.h"
#include "tests/child.h"

namespace {

constexpr int PRINTERS = 4;
constexpr int LINES = 20000;  // per printing thread
constexpr int ASKERS = 2;
constexpr int ANSWERS = 3000;  // in all, shared by the asking threads

const char* const LABELS[PRINTERS] = {"t0", "t1", "t2", "t3"};
const char* const ASKS[ASKERS] = {"a", "b"};

// Digits of v with commas between groups of three, as vpr shows an "ld" value.
std::string grouped(std::int32_t v) {
    std::string d = std::to_string(v);
    for (int i = static_cast<int>(d.size()) - 3; i > 0; i -= 3)
        d.insert(static_cast<std::size_t>(i), ",");
    return d;
}

// The asking threads write each answer they got to descriptor 3, one line each.
void ask(int who) {
    for (;;) {
        std::int32_t got = -2;
        vin(ASKS[who], &got, "ld", -1, "");
        if (got < 0) return;  // end of input: the default
        char line[32];
        int n = std::snprintf(line, sizeof line, "%d %d\n", who, static_cast<int>(got));
        if (write(3, line, static_cast<std::size_t>(n)) != n) std::abort();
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
    FILE* answers = std::tmpfile();
    ASSERT_NE(nullptr, answers);
    int answers_fd = fileno(answers);
    child_result r = run_child(
        [answers_fd] {
            char path[] = "/tmp/sinebar-threads-XXXXXX";
            int out = mkstemp(path);
            unlink(path);
            int to_test = dup(1);  // the pipe to the test
            dup2(out, 1);
            dup2(answers_fd, 3);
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
    ASSERT_EQ(0, r.status) << r.err;

    // The output is a sequence of whole pieces: a printing thread's line, or an asking
    // thread's prompt. Each printing thread's lines come in the order it made them.
    int next[PRINTERS] = {};
    int prompts[ASKERS] = {};
    std::size_t at = 0;
    const std::string& out = r.out;
    while (at < out.size()) {
        bool matched = false;
        for (int k = 0; k < PRINTERS && !matched; ++k) {
            std::string line = std::string(LABELS[k]) + " = " + grouped(next[k]) + "\r\n";
            if (out.compare(at, line.size(), line) == 0) {
                at += line.size();
                ++next[k];
                matched = true;
            }
        }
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
    std::rewind(answers);
    std::vector<int> seen(ANSWERS, 0);
    int last[ASKERS] = {-1, -1};
    int got[ASKERS] = {};
    int who, value;
    while (std::fscanf(answers, "%d %d", &who, &value) == 2) {
        ASSERT_TRUE(who >= 0 && who < ASKERS && value >= 0 && value < ANSWERS);
        EXPECT_LT(last[who], value);
        last[who] = value;
        ++seen[static_cast<std::size_t>(value)];
        ++got[who];
    }
    std::fclose(answers);
    for (int i = 0; i < ANSWERS; ++i)
        ASSERT_EQ(1, seen[static_cast<std::size_t>(i)]) << "answer " << i;
    for (int k = 0; k < ASKERS; ++k)
        EXPECT_EQ(got[k] + 1, prompts[k]) << ASKS[k];
}

}  // namespace
