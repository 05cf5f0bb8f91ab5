#!/usr/bin/env bash
# One run of sinebar with a 1 GiB answer line and no line end in it, then a 60-degree
# angle: the time it takes and its peak resident set, which stays that of a short run.
# The number goes on past the 39 characters that count, so the default 0.75 is taken.
# Usage: bench/giant_line.sh [path to sinebar] [MiB]
set -euo pipefail
sinebar=${1:-build/sinebar}
mib=${2:-1024}
want=$'SINEBARS MADE WITH TWO CYLINDERS\r\n\r\nDiameter of larger cylinder [0.75 in] ? Desired angle [1.5 deg] ? \r\nDIAMETER OF SMALLER CYLINDER = 0.2500 in\r\n\r\n'
out=$(mktemp)
trap 'rm -f "$out"' EXIT
{ head -c $((mib << 20)) /dev/zero | tr '\0' 7; printf '\n60\n'; } |
  /usr/bin/time -f "$mib MiB answer: %e s, peak resident set %M KiB" "$sinebar" >"$out"
if [ "$(cat "$out"; printf x)" != "${want}x" ]; then
  echo "unexpected output:"
  od -c "$out" | head
  exit 1
fi
