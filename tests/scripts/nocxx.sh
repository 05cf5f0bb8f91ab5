#!/usr/bin/env bash
# The libraries need nothing of the C++ library: no symbol of it among the ones they
# leave undefined, and a C program (c_host.c) links them with the C library and -lm
# alone, then ends as at its normal end both when it returns and at the floating-point
# stop: stdio written, every exit handler run in order, the status the end's.
# Usage: nocxx.sh C-COMPILER SOURCE-DIR BUILD-DIR RUNTIME-ARCHIVE PROMPT-ARCHIVE SCRATCH
source "$(dirname "$0")/setup.sh"
args cc src build runtime prompt work -- "$@"
scratch "$work"

defined=$(nm --defined-only "$runtime" "$prompt" | awk 'NF == 3 { print $3 }' | sort -u)
undefined=$(nm --undefined-only "$runtime" "$prompt" | awk 'NF == 2 { print $2 }' | sort -u)
cxx=$(comm -23 <(echo "$undefined") <(echo "$defined") |
  grep -E '^(_Z|__cxa_|__gxx_|_Unwind_|__dynamic_cast)' || true)
if [ -n "$cxx" ]; then
  echo "the libraries need the C++ library for:"
  echo "$cxx" | c++filt
  exit 1
fi

"$cc" -std=c11 -Wall -Wextra -Werror -I"$src" -I"$build/include" "$src/tests/c/c_host.c" \
  "$prompt" "$runtime" -lm -o "$work/c_host"

# expect NAME ARG INPUT STATUS STDOUT STDERR: runs the C host with ARG and INPUT.
source "$src/tests/scripts/expect.sh"
expect() { expect_run "$1" "$3" "$4" "$5" "$6" "$work/c_host" $2; }

# The handler registered in main runs first and its output goes out with the library's
# write-out; the one registered before the library's runs after it and goes out at once;
# stdio's buffer is written last.
expect return "" "" 0 \
  'stdio first\nmain = 1\r\nlate handler = 2\r\nearly handler = 3\r\nstdio in the handler\n' ''
expect stop stop '1e39\n' 132 \
  'stdio first\nmain = 1\r\nF [1] ? late handler = 2\r\nearly handler = 3\r\nstdio in the handler\n' \
  '\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n'
echo "no C++ library needed; the C host ends as at its normal end"
