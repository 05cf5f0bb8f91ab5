# Compile options of the project's own targets (targets brought in from elsewhere, such as
# GoogleTest and Google Benchmark, keep theirs):
# - warnings, which SINEBAR_WERROR makes errors (CI turns it on; it stays off by default
#   so that a newer compiler cannot break a user's build);
# - floating-point operations that may trap are never moved or made up: the runtime
#   unmasks the invalid, divide and overflow traps, and clang, unlike gcc, by default
#   computes both sides of a branch and keeps one (the lift of a denormal in the
#   engineering stage would then overflow on every large value).
# g++ 12 at -O3 reports overlaps that cannot happen inside std::string's operator+ of a
# literal and a temporary (-Wrestrict): with g++ 12 it stays a warning, not an error.
set(SINEBAR_GCC12_RESTRICT
    $<$<AND:$<COMPILE_LANG_AND_ID:CXX,GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-error=restrict>)

function(sinebar_target_options)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${SINEBAR_WERROR}>:-Werror>
                                             -ftrapping-math ${SINEBAR_GCC12_RESTRICT})
  endforeach()
endfunction()
