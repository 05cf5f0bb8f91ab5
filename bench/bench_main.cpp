// The benchmarks' own main: standard output belongs to the code measured (it goes to
// /dev/null), the report goes to standard error, and the floating-point traps are
// masked so that the statistics code of the benchmark library cannot stop the run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <iostream>

#include "runtime/console.h"
#include "runtime/fpenv.h"

int main(int argc, char** argv) {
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
