# The C library's optional calls, found when the build is configured: a call counts as
# present only if a program that uses it links with the linker's warnings as errors, so
# that a stub that only warns (glibc's feenableexcept on riscv64) counts as missing. The
# results go to runtime/io/libc_calls.h in the build tree.
include(CheckSymbolExists)

set(CMAKE_REQUIRED_QUIET ON)
set(CMAKE_REQUIRED_DEFINITIONS -D_GNU_SOURCE)
set(CMAKE_REQUIRED_LINK_OPTIONS -Wl,--fatal-warnings)

# The floating-point environment's calls: in the C library or in its math library.
check_symbol_exists(fesetround fenv.h SINEBAR_FENV_IN_LIBC)
set(sinebar_fenv_libraries)
if(NOT SINEBAR_FENV_IN_LIBC)
  set(sinebar_fenv_libraries m)
endif()

set(sinebar_libc_calls
  "__libc_single_threaded sys/single_threaded.h RT_HAVE_LIBC_SINGLE_THREADED"
  "on_exit stdlib.h RT_HAVE_ON_EXIT"
  "strerrordesc_np string.h RT_HAVE_STRERRORDESC_NP"
  "feenableexcept fenv.h RT_HAVE_FEENABLEEXCEPT"
  "program_invocation_short_name errno.h RT_HAVE_PROGRAM_INVOCATION_SHORT_NAME"
  "getprogname stdlib.h RT_HAVE_GETPROGNAME")
set(sinebar_found)
set(sinebar_missing)
foreach(call IN LISTS sinebar_libc_calls)
  separate_arguments(call)
  list(GET call 0 symbol)
  list(GET call 1 header)
  list(GET call 2 macro)
  set(CMAKE_REQUIRED_LIBRARIES ${sinebar_fenv_libraries})
  check_symbol_exists(${symbol} ${header} ${macro})
  unset(CMAKE_REQUIRED_LIBRARIES)
  if(${macro})
    list(APPEND sinebar_found ${symbol})
    set(${macro} 1)
  else()
    list(APPEND sinebar_missing ${symbol})
    set(${macro} 0)
  endif()
endforeach()
list(JOIN sinebar_found " " sinebar_found)
list(JOIN sinebar_missing " " sinebar_missing)
message(STATUS "C library calls found: ${sinebar_found}; missing: ${sinebar_missing}")

unset(CMAKE_REQUIRED_QUIET)
unset(CMAKE_REQUIRED_DEFINITIONS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)

# The math library, which the runtime needs only for <fenv.h>'s calls: where the
# processor's floating-point environment goes through them (every processor but x86,
# arm64, 32-bit arm, 64-bit POWER and s390x, whose registers the runtime sets itself,
# runtime/fp/fpunit.h; the sine is its own) and the C library keeps them there (glibc does).
include(CheckCSourceCompiles)
check_c_source_compiles("
#if defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) || defined(__s390x__)
#elif defined(__arm__) && defined(__ARM_FP)
#elif defined(__powerpc64__)
#else
#error the floating-point environment goes through fenv.h here
#endif
int main(void) { return 0; }" SINEBAR_FPU_REGISTERS)
set(SINEBAR_RUNTIME_LIBM)
if(NOT SINEBAR_FPU_REGISTERS AND NOT SINEBAR_FENV_IN_LIBC)
  set(SINEBAR_RUNTIME_LIBM m)
  message(STATUS "The runtime needs the math library here, for the floating-point environment")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/libc_calls.h.in
               ${PROJECT_BINARY_DIR}/include/runtime/io/libc_calls.h @ONLY)
