#!/usr/bin/env bash
# Installs the build into a scratch prefix, builds the consumer project against it with
# find_package, and runs it. Arguments: the build tree and a scratch folder.
set -euo pipefail
build=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
test -x "$work/prefix/bin/sinebar"
test -f "$work/prefix/share/man/man1/sinebar.1"
test -f "$work/prefix/include/prompt/prompt.h"
cmake -S "$here" -B "$work/build" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/build" >/dev/null
got=$(printf '1234.5\n' | "$work/build/consumer" | od -An -c | tr -s ' ')
want=$(printf 'Width [2.5 mm] ? Width = 1,234.5\r\n' | od -An -c | tr -s ' ')
if [ "$got" != "$want" ]; then
  echo "consumer printed:$got"
  echo "expected:        $want"
  exit 1
fi
echo "consumer built against the installed package and ran"
