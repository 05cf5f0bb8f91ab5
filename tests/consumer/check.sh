#!/usr/bin/env bash
# Installs the build tree into a scratch prefix and builds a consumer against the
# installed tree alone, as another project would, then runs it and compares its output
# byte for byte:
#   cmake       the C++ project beside this script, through find_package(sinebar), with
#               no language standard set (the target brings C++17), linked with the
#               shared library (sinebar::prompt);
#   cmake-c     the C-only project in c/, consumer.c through find_package(sinebar), with
#               the shared library and with the archives (sinebar::prompt_static);
#   pkg-config  consumer.c as C11, through `pkg-config --cflags --libs sinebar` (the
#               shared library) and `sinebar-static` (the archives: no --static, as Libs
#               holds what they need), and the version header against the .pc file's
#               version.
# A consumer of the shared library needs libsinebar.so.1; one of the archives needs no
# library of sinebar.
# Usage: check.sh cmake|cmake-c|pkg-config SCRATCH BUILD-TREE C-COMPILER C++-COMPILER
source "$(dirname "$0")/../scripts/setup.sh"
args mode work build cc cxx -- "$@"
here=$(cd "$(dirname "$0")" && pwd)

# expect NAME INPUT STATUS STDOUT [STDERR]: runs the consumer with INPUT and compares.
source "$here/../scripts/expect.sh"
expect() { expect_run "$1" "$2" "$3" "$4" "${5:-}" "$work/consumer"; }

# expect_c: the three runs of consumer.c.
expect_c() {
  expect answers '1234.5\n8\n' 0 \
    'Width [2.5 mm] ? Pieces [4 pcs] ? Width = 1,234.5\r\nPiece = 154.3125\r\n'
  expect defaults '' 0 'Width [2.5 mm] ? Pieces [4 pcs] ? Width = 2.5\r\nPiece = 0.625\r\n'
  expect zero_pieces '1234.5\n0\n' 131 'Width [2.5 mm] ? Pieces [4 pcs] ? Width = 1,234.5\r\n' \
    '\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by 0\r\n'
}

# linked_with shared|static: the consumer needs libsinebar.so.1, or no library of sinebar.
linked_with() {
  local needed
  needed=$(readelf -d "$work/consumer" | sed -n 's/.*(NEEDED).*\[\(libsinebar[^]]*\)\]/\1/p')
  case $1 in
  shared) [ "$needed" = libsinebar.so.1 ] || fail "the consumer needs '$needed', not libsinebar.so.1" ;;
  static) [ -z "$needed" ] || fail "the consumer of the archives needs $needed" ;;
  esac
}

[ "$mode" != pkg-config ] || needs pkg-config
scratch "$work"
install_tree "$build"

case $mode in
cmake)
  cmake -S "$here" -B "$work/build" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
  cmake --build "$work/build" >/dev/null
  cp "$work/build/consumer" "$work/consumer"
  linked_with shared
  expect answer '1234.5\n' 0 'Width [2.5 mm] ? Width = 1,234.5\r\nUnit = mm\r\nvpr ERROR\r\n'
  ;;
cmake-c)
  for link in shared static; do
    cmake -S "$here/c" -B "$work/build-$link" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_C_COMPILER="$cc" -DSINEBAR_LINK=$link >/dev/null
    cmake --build "$work/build-$link" >/dev/null
    cp "$work/build-$link/consumer" "$work/consumer"
    linked_with $link
    expect_c
  done
  ;;
pkg-config)
  pc=$(find "$prefix" -name sinebar.pc)
  export PKG_CONFIG_PATH=$(dirname "$pc")
  # The .pc file names the prefix of this install, wherever the tree was configured for.
  for variable in prefix includedir libdir; do
    value=$(pkg-config --variable=$variable sinebar)
    [[ "$value" == "$prefix" || "$value" == "$prefix"/* ]] || fail "sinebar.pc: $variable=$value, not in $prefix"
  done
  # The installed version header gives the version the .pc file does.
  version=$(pkg-config --modversion sinebar)
  # shellcheck disable=SC2046
  got=$(printf '#include "prompt/prompt.h"\nSINEBAR_VERSION SINEBAR_VERSION_MAJOR SINEBAR_VERSION_MINOR SINEBAR_VERSION_PATCH\n' |
    "$cc" -E -P $(pkg-config --cflags sinebar) -x c - | tail -n 1)
  [ "$got" = "\"$version\" ${version//./ }" ] || { echo "version header: $got, sinebar.pc: $version"; exit 1; }
  for module in sinebar sinebar-static; do
    # shellcheck disable=SC2046
    "$cc" -std=c11 -pedantic-errors -Wall -Wextra -Werror "$here/consumer.c" \
      $(pkg-config --cflags --libs $module) -o "$work/consumer"
    if [ $module = sinebar ]; then linked_with shared; else linked_with static; fi
    expect_c
  done
  ;;
*)
  echo "unknown mode $mode"
  exit 2
  ;;
esac
echo "$mode consumer built against the installed tree and ran"
