// The benchmarks' own main: the program's floating-point environment, as sinebar sets
// it, with the traps then masked so that the statistics code of the benchmark library
// cannot stop the run; standard output belongs to the code measured (it goes to
// /dev/null), the report goes to standard error.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <iostream>

#include "runtime/fp/fpenv.h"
#include "runtime/io/console.h"

int main(int argc, char** argv) {
    rt_fpinit();
    rt_fpsave save;
    rt_fphold(&save);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    rt_coninit();

    benchmark::Initialize(&argc, argv);
    benchmark::ConsoleReporter report;
    report.SetOutputStream(&std::cerr);
    report.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    return 0;
}
