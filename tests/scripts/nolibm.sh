#!/usr/bin/env bash
# The libraries and the program need nothing from the math library where the runtime
# sets the floating-point environment through the processor's registers: none of the
# symbols that only libm defines (and the C library does not) is among the ones the
# libraries leave undefined, nor among the program's: undefined ones when it is linked
# against the shared C library, which must not load libm either, defined ones when it
# is linked static.
# Usage: nolibm.sh NM READELF C-COMPILER RUNTIME-ARCHIVE PROMPT-ARCHIVE PROGRAM
source "$(dirname "$0")/setup.sh"
args nm readelf cc runtime prompt program -- "$@"

libm=$("$cc" -print-file-name=libm.so.6)
libc=$("$cc" -print-file-name=libc.so.6)
if [ ! -f "$libm" ] || [ ! -f "$libc" ]; then
  echo "no libm.so.6 and libc.so.6 beside the compiler: not glibc"
  exit 77
fi
exported() { "$nm" -D --defined-only "$1" | awk 'NF == 3 { sub(/@.*/, "", $3); print $3 }' | sort -u; }
mathonly=$(comm -23 <(exported "$libm") <(exported "$libc"))
[ -n "$mathonly" ] || fail "no symbols read from $libm"

# The names in $2 (one a line) that only libm defines, as the failure of $1.
check() {
  local found
  found=$(comm -12 <(echo "$mathonly") <(echo "$2" | sort -u))
  [ -z "$found" ] || fail "$1 need the math library for:" $found
}

check "the libraries" "$("$nm" --undefined-only "$runtime" "$prompt" | awk 'NF == 2 { print $2 }')"
if "$readelf" -d "$program" | grep -q NEEDED; then
  needed=$("$readelf" -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  ! grep -qx 'libm\.so.*' <<<"$needed" || fail "the program loads libm:" $needed
  check "the program" "$("$nm" -D --undefined-only "$program" | awk '{ sub(/@.*/, "", $2); print $2 }')"
else
  check "the static program" "$("$nm" --extern-only --defined-only "$program" | awk 'NF == 3 { print $3 }')"
fi
echo "the libraries and the program need nothing from the math library"
