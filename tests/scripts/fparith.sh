#!/usr/bin/env bash
# Floating point is computed only where the library says so. The objects of the two
# libraries whose code holds a floating-point arithmetic instruction (an operation, a
# comparison or a conversion: what the host's modes change and what raises a sticky
# flag; moves, loads, stores and bit operations do neither) must be among the ones
# listed below, where each such computation runs under rt_fpcall (runtime/fp/fpenv.h); on
# x86-64 none may hold an x87 instruction. Read from the objects' own instructions, on
# x86-64 and arm64 (77: another processor).
# Usage: fparith.sh OBJDUMP ARCHIVE...
source "$(dirname "$0")/setup.sh"
args objdump -- "$@"
[ ${#rest[@]} -gt 0 ] || fail "no archive given"

# The objects that may, and what they compute there:
#   narrow.cpp.o    rt_toint64's bounds and its conversion, rt_beyond_float's bound
#   format.cpp.o    an integer of at most 32 bits widened to a double for a real conversion
#   ndec.cpp.o      ndec's read-backs, and the windows of a float's read-back
#   realscan.cpp.o  rt_decimal's one exact product or quotient
allowed="format.cpp.o narrow.cpp.o ndec.cpp.o realscan.cpp.o"

# The arithmetic instructions of each processor, as objdump names them: every SSE and AVX
# operation, comparison and conversion of scalars and vectors, and every x87 instruction
# but those that only save or load its control and status words; on arm64 every
# floating-point instruction but the moves, the sign operations and the select.
format=$("$objdump" -f "${rest[@]}" | sed -n 's/.*file format //p' | sort -u)
case $format in
  elf64-x86-64)
    arith='^v?((add|sub|mul|div|sqrt|min|max|round|rcp|rsqrt|hadd|hsub|addsub|dp)[sp][sd]|cvt[a-z0-9]*|u?comis[sd]|cmp[a-z]+[sp][sd]|f[a-z0-9]*)$'
    control='^(fnstcw|fldcw|fnstenv|fldenv|fnclex|fnstsw|fxsave|fxsave64|fxrstor|fxrstor64|fwait|fninit|fnsave|frstor)$'
    ;;
  elf64-littleaarch64)
    arith='^(f[a-z0-9]*|[su]cvtf)$'
    control='^(fmov|fabs|fneg|fcsel)$'
    ;;
  *)
    echo "objects of the format $format: only x86-64 and arm64 are read"
    exit 77
    ;;
esac

# "OBJECT MNEMONIC", one line for each arithmetic instruction.
found=$("$objdump" -d --no-show-raw-insn "${rest[@]}" |
  awk -F '\t' '/file format/ { obj = $0; sub(/:[ \t]+file format.*/, "", obj); sub(/.*\//, "", obj) }
               /^ *[0-9a-f]+:\t/ { split($2, w, " "); if (w[1] != "") print obj, w[1] }' |
  grep -E " ${arith#^}" | grep -vE " ${control#^}" || true)
[ -n "$("$objdump" -d "${rest[@]}" | grep -m1 -E '^ *[0-9a-f]+:')" ] || fail "no code read from ${rest[*]}"

bad=0
# 64-bit x86 has no x87 instruction anywhere: rt_fpcall keeps the x87's flags only on
# 32-bit x86, where the calling convention moves doubles through it.
if [ "$format" = elf64-x86-64 ] && grep -qE ' f' <<<"$found"; then
  echo "x87 instructions in 64-bit code, whose flags no guard keeps:"
  grep -E ' f' <<<"$found" | sort | uniq -c
  bad=1
fi
for obj in $(awk '{ print $1 }' <<<"$found" | sort -u); do
  case " $allowed " in
    *" $obj "*) ;;
    *)
      echo "$obj computes in floating point, outside the objects allowed to:"
      grep "^$obj " <<<"$found" | awk '{ print "  " $2 }' | sort | uniq -c
      bad=1
      ;;
  esac
done
[ $bad -eq 0 ] || fail "floating point outside the allowed objects (tests/scripts/fparith.sh lists them)"
echo "floating point only in:" $(awk '{ print $1 }' <<<"$found" | sort -u)
