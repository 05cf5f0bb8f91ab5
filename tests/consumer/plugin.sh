#!/usr/bin/env bash
# A plugin that uses the library, loaded by a host that does not: the host (plugin/host.c)
# opens it with dlopen, runs it (it shows a value and asks for one) and closes it with
# dlclose before it returns 0. Built against the installed tree, the plugin linked with
# the shared library (pkg-config sinebar) and with the archives (sinebar-static), each
# run with its output to a pipe, so that it goes out at the end of the process, after
# the plugin was closed: the status is 0 and the bytes are those of a program that
# makes the same calls from its main, linked directly with the library.
# Usage: plugin.sh SOURCE-TREE SCRATCH BUILD-TREE C-COMPILER
source "$(dirname "$0")/../scripts/setup.sh"
args src work build cc -- "$@"
needs pkg-config readelf
scratch "$work"
install_tree "$build"
PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name sinebar.pc)")
export PKG_CONFIG_PATH
here=$src/tests/plugin
flags=(-std=c11 -Wall -Wextra -Werror)

# shellcheck disable=SC2046
"$cc" "${flags[@]}" "$here/direct.c" "$here/plugin.c" $(pkg-config --cflags --libs sinebar) \
  -o "$work/direct"
"$cc" "${flags[@]}" "$here/host.c" -ldl -o "$work/host"
! readelf -d "$work/host" | grep -q 'libsinebar' || fail "the host links the library itself"
for module in sinebar sinebar-static; do
  # shellcheck disable=SC2046
  "$cc" "${flags[@]}" -fPIC -shared "$here/plugin.c" $(pkg-config --cflags --libs $module) \
    -o "$work/$module.so"
done

source "$src/tests/scripts/expect.sh"
want='Width = 2.5\r\nWidth [2.5 mm] ? Width = 7.25 mm\r\n'
expect_run direct '7.25\n' 0 "$want" '' "$work/direct"
for module in sinebar sinebar-static; do
  expect_run "$module" '7.25\n' 0 "$want" '' "$work/host" "$work/$module.so"
done
echo "the plugin, with the shared library and with the archives, wrote every byte after dlclose"
