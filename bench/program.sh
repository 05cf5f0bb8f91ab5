#!/usr/bin/env bash
# Times whole runs of sinebar, two answers on a pipe, against a minimal C program doing
# the same I/O (minimal.c), linked dynamically and statically, with the spawner spawn.c.
# The minimal program must write the same bytes as sinebar for the timing to be fair.
# Usage: bench/program.sh [BENCH-BUILD-TREE] [ROUNDS]   (build-bench and 2000 by default)
set -euo pipefail
tree=${1:-build-bench}
rounds=${2:-2000}
answers='2\n60\n'
programs=("$tree/sinebar" "$tree/bench/minimal_dynamic")
if [ -x "$tree/bench/minimal_static" ]; then programs+=("$tree/bench/minimal_static"); fi
want=$(printf "$answers" | "${programs[0]}" | od -An -c)
for p in "${programs[@]:1}"; do
  if [ "$(printf "$answers" | "$p" | od -An -c)" != "$want" ]; then
    echo "$p does not write what sinebar writes"
    exit 1
  fi
done
"$tree/bench/spawn" -r "$rounds" -i "$answers" "${programs[@]}"
