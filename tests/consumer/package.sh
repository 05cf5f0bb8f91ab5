#!/usr/bin/env bash
# Builds the Debian package of the build tree with CPack and checks it: its files are
# those that `cmake --install` puts in place (the manual page compressed), among them
# the program, its manual page, the headers, the libraries, the CMake package and the
# pkg-config file; its control fields are filled in; the packaged program runs, and a
# package without Depends holds a program that needs no shared library.
# Usage: package.sh BUILD-TREE SCRATCH
set -euo pipefail
build=$1
work=$2
if ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "dpkg-deb not installed"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log") || { cat "$work/cpack.log"; exit 1; }
deb=$(echo "$work"/sinebar_*.deb)
test -f "$deb"

fail() {
  echo "$deb: $*"
  exit 1
}

# Files: the package against an install into a scratch prefix.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' | sort >"$work/files"
cmake --install "$build" --prefix "$work/usr" >/dev/null
(cd "$work/usr" && find . -type f | sed 's|^\./||; s|^\(share/man/man[1-9]/.*\.[1-9]\)$|\1.gz|') |
  sort >"$work/installed"
diff -u "$work/installed" "$work/files" || fail "files differ from an install"
for want in bin/sinebar share/man/man1/sinebar.1.gz include/sinebar/prompt/prompt.h \
  'lib/.*libsinebar_prompt\.a' 'lib/.*libsinebar_runtime\.a' \
  'lib/.*cmake/sinebar/sinebarConfig\.cmake' 'lib/.*cmake/sinebar/sinebarTargets\.cmake' \
  'lib/.*pkgconfig/sinebar\.pc'; do
  grep -qx "$want" "$work/files" || fail "no $want"
done

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = sinebar ] || fail "Package: $(field Package)"
[ "$(field Version)" = 1.0.0 ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = math ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[[ "$(field Description)" == "sine bar calculator and "*$'\n'" The package also holds "* ]] ||
  fail "Description: $(field Description)"
[[ "$(field Recommends)" == libstdc++-* ]] || fail "Recommends: $(field Recommends)"

# The packaged program runs; without Depends it must need no shared library.
dpkg-deb -x "$deb" "$work/root"
program=$work/root/usr/bin/sinebar
out=$(printf '2\n60\n' | "$program" | tr -d '\r' | grep DIAMETER)
[ "$out" = "DIAMETER OF SMALLER CYLINDER = 0.6667 in" ] || fail "the program printed: $out"
if [ -z "$(field Depends)" ] && readelf -d "$program" | grep -q NEEDED; then
  fail "no Depends, but the program needs shared libraries"
fi
echo "package $deb checked"
