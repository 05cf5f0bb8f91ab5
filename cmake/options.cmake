# Compile options of the project's own targets (targets brought in from elsewhere, such as
# GoogleTest and Google Benchmark, keep theirs):
# - warnings, which SINEBAR_WERROR makes errors (CI turns it on; it stays off by default
#   so that a newer compiler cannot break a user's build);
# - floating-point operations that may trap are never moved or made up: rt_fpinit
#   unmasks the invalid, divide and overflow traps, and clang, unlike gcc, by default
#   takes floating point to raise nothing, so it may compute both sides of a branch and
#   keep one, or convert before the test that guards the conversion (rt_toint64's bounds,
#   a host's own arithmetic under the traps), raising a trap the source never asks for.
# - no contraction of a * b + c into a fused multiply-add, which g++ does by default on
#   aarch64, s390x, ppc64el and riscv64 and which rounds once where the source rounds
#   twice: the same source gives the same bits on every target.
# - on 32-bit x86, arithmetic in SSE2 instead of the x87: the x87 keeps intermediates
#   with a 64-bit significand and rounds them a second time when it stores a double,
#   which puts a scanned value or a count of decimals one unit in the last place off.
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86|x86_64|AMD64)$")
  set(SINEBAR_ARCH_OPTIONS -msse2 -mfpmath=sse)
endif()
# g++ 12 at -O3 reports overlaps that cannot happen inside std::string's operator+ of a
# literal and a temporary (-Wrestrict): with g++ 12 it stays a warning, not an error.
set(SINEBAR_GCC12_RESTRICT
    $<$<AND:$<COMPILE_LANG_AND_ID:CXX,GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-error=restrict>)

function(sinebar_target_options)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${SINEBAR_WERROR}>:-Werror>
                                             -ftrapping-math -ffp-contract=off
                                             ${SINEBAR_ARCH_OPTIONS}
                                             ${SINEBAR_GCC12_RESTRICT})
  endforeach()
endfunction()
