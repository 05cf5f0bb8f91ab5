/* Times whole runs of programs: each run is posix_spawn to waitpid, with standard input
   a pipe holding the answers and standard output /dev/null. Every round runs each
   program once, in an order that rotates from round to round, so that the machine's
   drifts fall on all of them alike. Prints, per program, the median and the 10th and
   90th percentiles of a run, and the ratio of the first program's median to its own
   (how many of its runs one run of the first costs).

   Usage: spawn [-r ROUNDS] [-i ANSWERS] PROGRAM...   (ANSWERS with \n escapes) */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

enum { WARMUP_ROUNDS = 20, MAX_PROGRAMS = 8, MAX_INPUT = 256 };

static double now_us(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

/* One run of path with input on its standard input; the microseconds from the spawn
   to the end of the wait. Stops the timing with a message when the run fails. */
static double run(const char* path, const char* input, size_t size, int null) {
    int fd[2];
    if (pipe(fd) != 0) {
        perror("pipe");
        exit(1);
    }
    /* The answers fit the pipe's buffer: written before the child starts. */
    if (write(fd[1], input, size) != (ssize_t)size) {
        perror("write");
        exit(1);
    }
    close(fd[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd[0], 0);
    posix_spawn_file_actions_adddup2(&actions, null, 1);
    posix_spawn_file_actions_addclose(&actions, fd[0]);
    char* argv[] = {(char*)path, NULL};
    pid_t pid;
    int status;
    double start = now_us();
    int err = posix_spawn(&pid, path, &actions, NULL, argv, environ);
    if (err == 0 && waitpid(pid, &status, 0) != pid) err = errno;
    double end = now_us();
    posix_spawn_file_actions_destroy(&actions);
    close(fd[0]);
    if (err != 0) {
        fprintf(stderr, "%s: %s\n", path, strerror(err));
        exit(1);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "%s: ended with status %d\n", path, status);
        exit(1);
    }
    return end - start;
}

static int before(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

/* The answers with each two-character \n turned into a line end. */
static size_t unescape(const char* text, char* out, size_t room) {
    size_t n = 0;
    for (const char* p = text; *p && n < room; ++p) {
        if (p[0] == '\\' && p[1] == 'n') {
            out[n++] = '\n';
            ++p;
        } else {
            out[n++] = *p;
        }
    }
    return n;
}

int main(int argc, char** argv) {
    int rounds = 2000;
    const char* answers = "2\\n60\\n";
    int opt;
    while ((opt = getopt(argc, argv, "r:i:")) != -1) {
        if (opt == 'r')
            rounds = atoi(optarg);
        else if (opt == 'i')
            answers = optarg;
        else
            return 2;
    }
    int programs = argc - optind;
    if (programs < 1 || programs > MAX_PROGRAMS || rounds < 1) {
        fprintf(stderr, "usage: spawn [-r ROUNDS] [-i ANSWERS] PROGRAM... (at most %d)\n",
                MAX_PROGRAMS);
        return 2;
    }
    char input[MAX_INPUT];
    size_t size = unescape(answers, input, sizeof input);
    int null = open("/dev/null", O_WRONLY);
    double* times = malloc(sizeof(double) * (size_t)programs * (size_t)rounds);
    if (null < 0 || !times) {
        perror("spawn");
        return 1;
    }

    for (int r = -WARMUP_ROUNDS; r < rounds; ++r) {
        for (int k = 0; k < programs; ++k) {
            int p = (k + (r < 0 ? 0 : r)) % programs;
            double t = run(argv[optind + p], input, size, null);
            if (r >= 0) times[(size_t)p * (size_t)rounds + (size_t)r] = t;
        }
    }

    double first = 0;
    printf("%-40s %9s %9s %9s %11s\n", "program (us a run)", "median", "p10", "p90", "first/this");
    for (int p = 0; p < programs; ++p) {
        double* t = times + (size_t)p * (size_t)rounds;
        qsort(t, (size_t)rounds, sizeof *t, before);
        double median = t[rounds / 2];
        if (p == 0) first = median;
        printf("%-40s %9.1f %9.1f %9.1f %11.3f\n", argv[optind + p], median, t[rounds / 10],
               t[rounds - 1 - rounds / 10], first / median);
    }
    free(times);
    return 0;
}
