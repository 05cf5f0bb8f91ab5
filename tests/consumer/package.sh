#!/usr/bin/env bash
# Builds the three Debian packages of the build tree with CPack and checks them:
# - twice, a second apart, under umask 022 and 002: the two builds give the same bytes,
#   every folder in them 0755;
# - each holds what `cmake --install --component` of its component puts in place (the
#   manual pages compressed): sinebar the program, libsinebar1 the shared library (0644)
#   and its SONAME link, libsinebar-dev the public header, the version header, the link
#   libsinebar.so and the archives in the multiarch folder, the CMake package, the
#   pkg-config files (their prefix /usr) and the manual pages of the calls, and no other
#   header;
# - the control fields: names, version, the target's architecture, maintainer, Depends
#   that cover every shared library the program and the library need, libsinebar-dev's
#   on libsinebar1 of its own version, Multi-Arch: foreign for sinebar and same for the
#   library's two; libsinebar1's symbols file and ldconfig trigger, no maintainer
#   script;
# - the documents: a machine-readable copyright with the licence of LICENSE, a Debian
#   changelog of this version by the maintainer, gzip'd without a name or a time;
# - no build or source folder in any file; the packaged program runs (under EMULATOR,
#   when given, for a cross-built tree).
# Usage: package.sh BUILD-TREE SOURCE-TREE SCRATCH C++-COMPILER [EMULATOR...]
source "$(dirname "$0")/../scripts/setup.sh"
args build source work cxx -- "$@"
build=$(cd "$build" && pwd)
source=$(cd "$source" && pwd)
needs dpkg-deb
scratch "$work"

cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

for run in a=022 b=002; do
  [ "${run%=*}" = a ] || sleep 1
  (umask "${run#*=}" && cd "$build" && cpack -G DEB -B "$work/${run%=*}" >"$work/cpack-${run%=*}.log" 2>&1) ||
    { cat "$work/cpack-${run%=*}.log"; exit 1; }
done
version=$(cache CMAKE_PROJECT_VERSION)-1
maintainer=$(cache SINEBAR_MAINTAINER)
multiarch=$("$cxx" -print-multiarch 2>/dev/null || true)
arch=$(dpkg-architecture -t "$multiarch" -qDEB_HOST_ARCH 2>/dev/null || dpkg --print-architecture)
license=$(sed -n '/^Permission/,$p' "$source/LICENSE")

for pair in program=sinebar lib=libsinebar1 dev=libsinebar-dev; do
  component=${pair%%=*}
  package=${pair#*=}
  deb=$work/a/${package}_${version}_$arch.deb
  test -f "$deb" || fail "no $deb: $(ls "$work/a")"
  cmp "$deb" "$work/b/${deb##*/}" || fail "$deb: two builds of one tree differ"
  folders=$(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"')
  [ -z "$folders" ] || fail "$deb: folders not 0755: $folders"
  field() { dpkg-deb -f "$deb" "$1"; }
  what="$package:"

  # Files: the package against an install of its component into a scratch prefix.
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' | sort >"$work/$package.files"
  cmake --install "$build" --component "$component" --prefix "$work/$package/usr" >/dev/null
  (cd "$work/$package/usr" && find . ! -type d | sed 's|^\./||; s|^\(share/man/man[1-9]/.*\.[1-9]\)$|\1.gz|') |
    sort >"$work/$package.installed"
  diff -u "$work/$package.installed" "$work/$package.files" || fail "$what files differ from an install"
  case $package in
  sinebar) want=(bin/sinebar share/man/man1/sinebar.1.gz) ;;
  libsinebar1) want=("lib/$multiarch/libsinebar\.so\.1" "lib/$multiarch/libsinebar\.so\.1\.[0-9.]*") ;;
  *) want=(include/sinebar/prompt/prompt.h include/sinebar/prompt/typed.h include/sinebar/prompt/version.h
    "lib/$multiarch/libsinebar\.so" "lib/$multiarch/libsinebar_prompt\.a" "lib/$multiarch/libsinebar_runtime\.a"
    "lib/$multiarch/cmake/sinebar/sinebarConfig\.cmake"
    "lib/$multiarch/cmake/sinebar/sinebarTargets\.cmake" "lib/$multiarch/pkgconfig/sinebar\.pc"
    "lib/$multiarch/pkgconfig/sinebar-static\.pc"
    share/man/man3/{cf,ndec,rt_conflush,rt_fpinit,vin,vinr,vpr,vpru}.3.gz) ;;
  esac
  want+=("share/doc/$package/copyright" "share/doc/$package/changelog\.Debian\.gz"
    "share/doc/$package/changelog\.gz")
  for w in "${want[@]}"; do
    grep -qx "$w" "$work/$package.files" || fail "$what no $w"
  done
  headers=$(grep '^include/' "$work/$package.files" | grep -vx 'include/sinebar/prompt/\(prompt\|typed\|version\)\.h' || true)
  [ -z "$headers" ] || fail "$what headers beyond the public one: $headers"

  # Control fields.
  [ "$(field Package)" = "$package" ] || fail "$what Package: $(field Package)"
  [ "$(field Source)" = sinebar ] || fail "$what Source: $(field Source)"
  [ "$(field Version)" = "$version" ] || fail "$what Version: $(field Version)"
  [ "$(field Architecture)" = "$arch" ] || fail "$what Architecture: $(field Architecture), not $arch"
  [ "$(field Maintainer)" = "$maintainer" ] || fail "$what Maintainer: $(field Maintainer)"
  [[ "$maintainer" =~ ^[^\<]+\ \<[^@]+@[^\>]+\.[^\>]+\>$ ]] || fail "$what Maintainer: $maintainer"
  [[ "$(field Description)" == *$'\n'" "* ]] || fail "$what Description: $(field Description)"
  case $package in
  sinebar) multi=foreign ;;
  *) multi=same ;;
  esac
  [ "$(field Multi-Arch)" = "$multi" ] || fail "$what Multi-Arch: $(field Multi-Arch), not $multi"
  case $package in
  libsinebar1)
    [[ "$(field Depends)" == "libc6 (>= "*")" ]] || fail "$what Depends: $(field Depends)"
    control=$(dpkg-deb -I "$deb")
    grep -qE '^ +[0-9]+ bytes, +[0-9]+ lines +symbols *$' <<<"$control" || fail "$what no symbols file"
    for script in preinst postinst prerm postrm; do
      ! grep -qE " $script( |$)" <<<"$control" || fail "$what a maintainer script: $script"
    done
    dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./triggers | grep -qx 'activate-noawait ldconfig' ||
      fail "$what no ldconfig trigger"
    dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./symbols | head -n 1 |
      grep -qx 'libsinebar.so.1 libsinebar1 #MINVER#' || fail "$what symbols file not of libsinebar1"
    modes=$(dpkg-deb -c "$deb" | awk '$6 ~ /\.so\.[0-9.]*$/ && $1 !~ /^l/ && $1 != "-rw-r--r--"')
    [ -z "$modes" ] || fail "$what the library not 0644: $modes"
    ;;
  libsinebar-dev)
    [[ "$(field Depends)" == "libsinebar1 (= $version), "* ]] || fail "$what Depends: $(field Depends)"
    ;;
  esac

  # Documents.
  root=$work/$package.root
  dpkg-deb -x "$deb" "$root"
  doc=$root/usr/share/doc/$package
  head -n 1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$what copyright is not machine-readable"
  grep -qx 'Files: \*' "$doc/copyright" || fail "$what copyright covers no files"
  shipped=$(tac "$doc/copyright" | sed '/^License: Expat$/q' | tac | tail -n +2 | sed 's/^ //; s/^\.$//')
  [ "$shipped" = "$license" ] || fail "$what copyright's licence text is not LICENSE's"
  for gz in "$doc"/*.gz "$root"/usr/share/man/man*/*.gz; do
    [ -e "$gz" ] || continue
    # Bytes 3 to 7: the flags (no file name) and the time stamp (none).
    [ "$(od -An -tx1 -j3 -N5 "$gz" | tr -d ' ')" = 0000000000 ] || fail "$what $gz holds a name or a time"
  done
  zcat "$doc/changelog.Debian.gz" | head -n 1 | grep -qx "sinebar ($version) unstable; urgency=medium" ||
    fail "$what changelog.Debian is not of $version"
  zcat "$doc/changelog.Debian.gz" | grep -q "^ -- $maintainer  " || fail "$what changelog.Debian not by $maintainer"
  if [ "$package" = libsinebar-dev ]; then
    for pc in "$root/usr/lib/$multiarch/pkgconfig/"{sinebar,sinebar-static}.pc; do
      grep -qx 'prefix=/usr' "$pc" || fail "$what ${pc##*/}: $(grep '^prefix=' "$pc")"
    done
  fi
  if grep -rl -e "$build" -e "$source" "$root" >"$work/$package.paths"; then
    fail "$what build or source folder in $(cat "$work/$package.paths")"
  fi
done

# The packaged program runs. Depends names the C library when the program needs shared
# libraries, and only then; a static program's package tells lintian why it is static.
root=$work/sinebar.root
program=$root/usr/bin/sinebar
out=$(printf '2\n60\n' | "${rest[@]}" "$program" | tr -d '\r' | grep DIAMETER) || true
[ "$out" = "DIAMETER OF SMALLER CYLINDER = 0.6667 in" ] || fail "the packaged program printed: $out"
depends=$(dpkg-deb -f "$work/a/sinebar_${version}_$arch.deb" Depends)
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
overrides=$root/usr/share/lintian/overrides/sinebar
if [ -n "$needed" ]; then
  [[ "$depends" == *libc6* ]] || fail "sinebar: needs $needed, Depends: $depends"
  ! grep -q statically-linked-binary "$overrides" || fail "sinebar: a static override on a shared program"
else
  [ -z "$depends" ] || fail "sinebar: a static program with Depends: $depends"
  grep -B1 -x statically-linked-binary "$overrides" | head -n 1 | grep -q '^# ' ||
    fail "sinebar: static, without an override and its reason"
fi
echo "packages in $work/a checked"
