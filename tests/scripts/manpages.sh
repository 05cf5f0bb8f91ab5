#!/usr/bin/env bash
# Checks one manual page as it is installed: man --warnings reports nothing, lexgrog
# finds its NAME line and the page's own name in it (through the .so of a link page),
# the header carries the project's version, every page of ours in SEE ALSO exists, and
# its EXAMPLES hold true:
# - a section 3 page: the program under "Program source", built as C11 and as C++ against
#   the installed tree with the flags of sinebar.pc, run with every "$ " command line of
#   the section, writes what the page shows below it (both streams, CR LF as LF);
# - sinebar(1): its terminal session, the answers typed after each "? " fed to the
#   program, is what the program writes with the answers' echo taken out.
# Usage: manpages.sh PAGE SCRATCH BUILD-TREE C-COMPILER C++-COMPILER VERSION
source "$(dirname "$0")/setup.sh"
args page work build cc cxx version -- "$@"
needs man lexgrog pkg-config
fail() {
  echo "$page: $*"
  exit 1
}
scratch "$work"
install_tree "$build"
mandir=$prefix/share/man
name=${page%.*}
file=man${page##*.}/$page
cd "$mandir"
[ -f "$file" ] || fail "not installed in $mandir"

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man --warnings: $warnings"
whatis=$(lexgrog "$file") || fail "lexgrog: $whatis"
names=$(sed 's/^[^"]*"//; s/ - .*//' <<<"$whatis")
grep -qw -- "$name" <<<"${names//,/ }" || fail "lexgrog names $names, not $name"

# The page itself, the source of a link page.
source=$file
if head -n 1 "$file" | grep -q '^\.so '; then source=$(head -n 1 "$file" | sed 's/^\.so //'); fi
grep -q "^\.TH .*\"sinebar $version\"" "$source" || fail "no \"sinebar $version\" in $(grep '^\.TH' "$source")"
for ref in $(sed -n '/^\.SH SEE ALSO/,/^\.SH/p' "$source" | sed -n 's/^\.BR \([a-z_0-9]*\) (\([1-9]\)).*/\1.\2/p'); do
  case ${ref%.*} in
  sinebar | vin | vpr | vpru | cf | ndec | rt_*) [ -f "man${ref##*.}/$ref" ] || fail "SEE ALSO $ref: no such page" ;;
  esac
done

# The .EX blocks of EXAMPLES, unescaped, into example.N files; each block's first line
# goes to its .kind file: "source" under "Program source", else "session".
awk -v dir="$work" '
  /^\.SH / { inex = ($0 == ".SH EXAMPLES"); sub_ = ""; next }
  /^\.SS / { sub_ = substr($0, 5); next }
  inex && /^\.EX/ { n++; out = dir "/example." n; kind = sub_ == "Program source" ? "source" : "session";
                    print kind > (out ".kind"); printf "" > out; next }
  inex && /^\.EE/ { out = ""; next }
  out != "" { line = $0; gsub(/\\e/, "\001", line); gsub(/\\-/, "-", line); gsub(/\\\(aq/, "\047", line);
              gsub(/\\\(dq/, "\"", line); gsub(/\\&/, "", line); gsub(/\001/, "\\", line);
              print line >> out }
' "$source"
ls "$work"/example.* >/dev/null 2>&1 || fail "no examples"

if [ "$name" = sinebar ]; then
  block=$work/example.1
  sed -n 's/.*\] ? \(.*\)$/\1/p' "$block" >"$work/answers"
  sed 's/\(\] ? \).*$/\1/' "$block" | awk '/\] \? $/ { printf "%s", $0; next } { print }' >"$work/want"
  "$prefix/bin/sinebar" <"$work/answers" | tr -d '\r' >"$work/got"
  diff -u "$work/want" "$work/got" || fail "the session differs from a run"
  echo "$page checked"
  exit 0
fi

src=$(grep -l '^source$' "$work"/example.*.kind | head -n 1)
[ -n "$src" ] || fail "no Program source"
src=${src%.kind}
pcdir=$(dirname "$(find "$prefix" -name sinebar.pc)")
export PKG_CONFIG_PATH=$pcdir
# shellcheck disable=SC2046
flags=($(pkg-config --cflags --libs sinebar))
mkdir -p "$work/c" "$work/c++"
cp "$src" "$work/example.c"
"$cc" -std=c11 -pedantic-errors -Wall -Wextra -Werror -x c "$work/example.c" "${flags[@]}" -o "$work/c/program"
"$cxx" -std=c++20 -Wall -Wextra -Werror -x c++ "$work/example.c" "${flags[@]}" -o "$work/c++/program"
sessions=0
for kind in "$work"/example.*.kind; do
  grep -qx session "$kind" || continue
  block=${kind%.kind}
  command=$(head -n 1 "$block")
  [[ "$command" == '$ '* ]] || continue
  sessions=$((sessions + 1))
  command=${command#\$ }
  tail -n +2 "$block" >"$block.want"
  program=$(grep -o '\./[a-z_]*' <<<"$command" | head -n 1)
  for lang in c c++; do
    ln -sf program "$work/$lang/${program#./}"
    (cd "$work/$lang" && bash -c "$command" 2>&1) | tr -d '\r' >"$block.$lang" || true
    diff -u "$block.want" "$block.$lang" || fail "as $lang, \`$command\` differs from the page"
  done
done
[ "$sessions" -gt 0 ] || fail "no session to run"
echo "$page checked: $sessions sessions, as C and as C++"
