// The fuzz targets' shared harness: standard input from the input bytes, standard
// output to /dev/null, and a floating-point stop turned into a return, so that the
// fuzzer goes on with its next input and can tell which stops happened.
#pragma once

#include <cstddef>
#include <cstdint>

// Runs body(arg) with standard input holding data. Returns 0 when body returned, or the
// exit status that a floating-point stop inside it would have given.
int fuzz_run(const std::uint8_t* data, std::size_t size, void (*body)(void*), void* arg);
