#!/usr/bin/env bash
# Times whole runs of sinebar, two answers on a pipe, against a minimal C program that
# reads two lines and prints one line of the same length; runs alternate, many times.
# Usage: bench/program.sh [path to sinebar] [runs]
set -euo pipefail
sinebar=${1:-build/sinebar}
runs=${2:-2000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/minimal.c" <<'C'
#include <stdio.h>
int main(void) {
    char a[64], b[64];
    if (!fgets(a, sizeof a, stdin)) a[0] = 0;
    if (!fgets(b, sizeof b, stdin)) b[0] = 0;
    fputs("\r\nDIAMETER OF SMALLER CYLINDER = 0.6667 in\r\n\r\n", stdout);
    return 0;
}
C
cc -O2 "$work/minimal.c" -o "$work/minimal"

# Nanoseconds for $runs runs of one program.
time_runs() {
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < runs; i++)); do printf '2\n60\n' | "$1" >/dev/null; done
  end=$(date +%s%N)
  echo $((end - start))
}

ours=0
theirs=0
for round in 1 2 3 4; do
  ours=$((ours + $(time_runs "$sinebar")))
  theirs=$((theirs + $(time_runs "$work/minimal")))
done
n=$((4 * runs))
echo "sinebar:   $((ours / n / 1000)) us a run"
echo "minimal C: $((theirs / n / 1000)) us a run"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "ratio:     %.2f\n", a / b }'
