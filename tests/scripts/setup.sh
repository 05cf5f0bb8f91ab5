# Sourced first by the test scripts: the opening they share. It sets bash's strict mode
# (a script that checks failures itself turns -e off again) and gives:
#   args NAME... -- "$@"   the script's arguments into the variables NAME, in order, the
#                          ones beyond them into the array rest; too few, and the script
#                          prints the "# Usage:" line of its own head and ends with 2;
#   needs TOOL...          ends the script with 77, which ctest counts as skipped, and the
#                          missing tool's name when one is not installed;
#   fail TEXT...           prints TEXT and ends the script with 1;
#   scratch DIR            DIR made anew and empty, as $work (an absolute path);
#   install_tree BUILD     the build tree installed into $work/prefix, as $prefix, its
#                          shared library found by the programs run (LD_LIBRARY_PATH);
#   fenced_blocks FILE     the fenced blocks of a Markdown file, their fence's
#                          indentation taken off, as $work/block.N with the language in
#                          $work/block.N.lang; block LANG names the first of a language.
set -euo pipefail

args() {
  local names=() name
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    names+=("$1")
    shift
  done
  shift
  if [ $# -lt ${#names[@]} ]; then
    sed -n 's/^# Usage: /usage: /p' "$0"
    exit 2
  fi
  for name in "${names[@]}"; do
    printf -v "$name" '%s' "$1"
    shift
  done
  rest=("$@")
}

needs() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool not installed"; exit 77; }
  done
}

fail() {
  echo "$*"
  exit 1
}

scratch() {
  rm -rf "$1"
  mkdir -p "$1"
  work=$(cd "$1" && pwd)
}

install_tree() {
  prefix=$work/prefix
  cmake --install "$1" --prefix "$prefix" >/dev/null
  local so
  so=$(find "$prefix" -name 'libsinebar.so.*' | head -n 1)
  [ -z "$so" ] || export LD_LIBRARY_PATH=$(dirname "$so")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
}

fenced_blocks() {
  awk -v dir="$work" '
    match($0, /^ *```[a-z+]+$/) && out == "" {
      n++; indent = index($0, "`") - 1; out = dir "/block." n
      print substr($0, indent + 4) > (out ".lang"); printf "" > out; next
    }
    out != "" && $0 ~ /^ *```$/ { out = ""; next }
    out != "" { print substr($0, indent + 1) >> out }
  ' "$1"
}

block() { grep -lx "$1" "$work"/block.*.lang | head -n 1 | sed 's/\.lang$//'; }
