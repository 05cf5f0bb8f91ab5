#!/usr/bin/env bash
# Runs the C11 caller (tests/c/c_caller.c) with its answers and compares its output byte
# for byte. Usage: c_caller.sh [EMULATOR...] PROGRAM
source "$(dirname "$0")/setup.sh"
got=$(printf '300\n70000\nsteel\n1234.5\n\n500\n50\n7\n' | "$@" | od -An -c)
want=$(printf 'Small [5] ? Count [3] ? Wide [VIN ERROR\r\nName [brass] ? Width [2.5 mm] ? ''Ratio [0.5] ? Small = 300\r\nCount = 70,000\r\nWide = 7\r\nvpr ERROR\r\n''Name = steel\r\nOther = bronze\r\nWidth = 1,234.5\r\nRatio = 0.5\r\n''Decimals = 1\r\nRefused = 10\r\nSmall = 300 pcs\r\nRatio = 0.5 %%\r\nOnce = 1.5\r\nNext = 2.5\r\n''Limit [3] ?   a whole number from 1 to 100\r\nLimit [3] ? Result = 0\r\n''Count = 50\r\nLimit [3] ? Result = 0\r\nRatio = 7\r\n' |
  od -An -c)
[ "$got" = "$want" ] || { printf 'output:\n%s\nexpected:\n%s\n' "$got" "$want"; exit 1; }
