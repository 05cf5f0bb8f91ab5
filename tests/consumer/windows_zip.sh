#!/usr/bin/env bash
# The Windows zip as a user meets it: made by cpack from the build tree twice, a second
# apart, under umask 022 and 002, with the same bytes; unpacked in a scratch folder, the
# program and the DLL without debugging information, the program run, README.md's C
# commands built as written against it (cc there the tree's C compiler, pkg-config
# reading the zip's .pc files alone: the DLL, then the archives) and its CMake project
# of app.cpp built with the tree's toolchain file against it (the DLL); each program
# run under the emulator with one answer must show it, the DLL beside it.
# Usage: windows_zip.sh README SCRATCH BUILD-TREE C-COMPILER OBJDUMP TOOLCHAIN EMULATOR...
source "$(dirname "$0")/../scripts/setup.sh"
args readme work build cc objdump toolchain -- "$@"
emulator=("${rest[@]}")
needs pkg-config
scratch "$work"

for run in a=022 b=002; do
  [ "${run%=*}" = a ] || sleep 1
  (umask "${run#*=}" && cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$work/pack-${run%=*}") \
    >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
done
zip=$(find "$work/pack-a" -maxdepth 1 -name 'sinebar-*.zip')
[ -n "$zip" ] || fail "cpack made no zip: $(cat "$work/cpack.log")"
cmp "$zip" "$work/pack-b/${zip##*/}" || fail "two packings of one tree differ"
(cd "$work" && cmake -E tar xf "$zip")
root=$(find "$work" -maxdepth 1 -type d -name 'sinebar-*')
for f in bin/sinebar.exe bin/libsinebar.dll lib/libsinebar.dll.a lib/libsinebar_prompt.a \
  lib/libsinebar_runtime.a include/sinebar/prompt/prompt.h lib/cmake/sinebar/sinebarConfig.cmake \
  lib/pkgconfig/sinebar.pc lib/pkgconfig/sinebar-static.pc share/doc/sinebar/sinebar.1.txt \
  share/doc/sinebar/vin.3.txt; do
  [ -f "$root/$f" ] || fail "the zip has no $f"
done
for f in bin/sinebar.exe bin/libsinebar.dll; do
  ! "$objdump" -h "$root/$f" | grep -q '\.debug' || fail "$f keeps debugging information"
done
# The DLL exports the calls alone and needs the C library and kernel32 alone.
dll=$("$objdump" -p "$root/bin/libsinebar.dll")
imports=$(sed -n 's/^\tDLL Name: //p' <<<"$dll" | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
[ "$imports" = "kernel32.dll msvcrt.dll " ] || fail "libsinebar.dll imports $imports"
exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\t\[ *[0-9]*\] //p' <<<"$dll")
grep -qx vin <<<"$exports" || fail "libsinebar.dll does not export vin: $exports"
others=$(grep -vE '^(cf|ndec|rt_conflush|rt_fpinit|vinr?|vpru?)(_typed)?$' <<<"$exports" || true)
[ -z "$others" ] || fail "libsinebar.dll exports beside the calls: $others"

result=$(printf '2\n60\n' | "${emulator[@]}" "$root/bin/sinebar.exe" | tr -d '\r' | grep DIAMETER)
[ "$result" = "DIAMETER OF SMALLER CYLINDER = 0.6667 in" ] || fail "sinebar.exe printed: $result"

# run PROGRAM: one answer in, the answer shown back.
run() {
  local out
  out=$(printf '1234.5\n' | "${emulator[@]}" "$1" | tr -d '\r')
  [ "$out" = "Width [2.5 mm] ? Width = 1,234.5" ] || fail "$1 printed: $out"
}

fenced_blocks "$readme"
mkdir "$work/src"
cp "$(block c)" "$work/src/app.c"
cp "$(block cpp)" "$work/src/app.cpp"
cp "$(block cmake)" "$work/src/CMakeLists.txt"

commands=$(grep -h '^cc .*app\.c' "$work"/block.*)
[ "$(wc -l <<<"$commands")" = 2 ] || fail "README.md has not two commands that build app.c: $commands"
while IFS= read -r command; do
  (cd "$work/src" && rm -f a.exe &&
    PKG_CONFIG_LIBDIR=$root/lib/pkgconfig PKG_CONFIG_PATH= CC_=$cc \
      bash -c 'cc() { command "$CC_" "$@"; }; '"$command") ||
    fail "failed as written: $command"
  # The DLL beside the program that links it; the archives' program runs without it.
  [[ "$command" == *sinebar-static* ]] || cp "$root/bin/libsinebar.dll" "$work/src/"
  run "$work/src/a.exe"
  rm -f "$work/src/libsinebar.dll"
done <<<"$commands"

# A cross build finds packages under its roots only: the unpacked zip named as one.
cmake -S "$work/src" -B "$work/cmake" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_FIND_ROOT_PATH="$root" -DCMAKE_PREFIX_PATH=/ >"$work/cmake.log" 2>&1 &&
  cmake --build "$work/cmake" >>"$work/cmake.log" 2>&1 || { cat "$work/cmake.log"; exit 1; }
cp "$root/bin/libsinebar.dll" "$work/cmake/"
run "$work/cmake/app.exe"
echo "the zip: packed twice alike, sinebar.exe, README.md's C example and its CMake project built and ran"
