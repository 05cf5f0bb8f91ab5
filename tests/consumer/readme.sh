#!/usr/bin/env bash
# Builds the snippets of README.md's Install section as written, against the build tree
# installed into a scratch prefix, or with BUILD-TREE "-" against the library installed
# on the system (the Debian packages' autopkgtest): the first ```cpp block as app.cpp and the ```c block
# as app.c, the ```cmake block as the CMakeLists.txt of a project of app.cpp, and every
# line of the ```sh blocks as a command (cc and c++ there are the tree's compilers).
# Each program built is run with one answer and must show it.
# Usage: readme.sh README SCRATCH BUILD-TREE C-COMPILER C++-COMPILER
source "$(dirname "$0")/../scripts/setup.sh"
args readme work build cc cxx -- "$@"
needs pkg-config
scratch "$work"
mkdir "$work/src"
cmake_prefix=()
if [ "$build" != - ]; then
  install_tree "$build"
  cmake_prefix=(-DCMAKE_PREFIX_PATH="$prefix")
  PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name sinebar.pc)")
  export PKG_CONFIG_PATH
fi

fenced_blocks "$readme"
for want in cpp c cmake sh; do
  [ -n "$(block $want)" ] || { echo "README.md has no \`\`\`$want block"; exit 1; }
done
cp "$(block cpp)" "$work/src/app.cpp"
cp "$(block c)" "$work/src/app.c"
cp "$(block cmake)" "$work/src/CMakeLists.txt"

# run PROGRAM: one answer in, the answer shown back.
run() {
  local out
  out=$(printf '1234.5\n' | "$1" | tr -d '\r')
  [ "$out" = "Width [2.5 mm] ? Width = 1,234.5" ] || { echo "$1 printed: $out"; exit 1; }
}

cmake -S "$work/src" -B "$work/cmake" "${cmake_prefix[@]}" \
  -DCMAKE_CXX_COMPILER="$cxx" >"$work/cmake.log" 2>&1 || { cat "$work/cmake.log"; exit 1; }
cmake --build "$work/cmake" >>"$work/cmake.log" 2>&1 || { cat "$work/cmake.log"; exit 1; }
run "$work/cmake/app"

export CC_=$cc CXX_=$cxx
built=0
for lang in "$work"/block.*.lang; do
  grep -qx sh "$lang" || continue
  while IFS= read -r command; do
    [ -n "$command" ] || continue
    (cd "$work/src" && rm -f a.out &&
      bash -c 'cc() { command "$CC_" "$@"; }; c++() { command "$CXX_" "$@"; }; '"$command") ||
      { echo "failed as written: $command"; exit 1; }
    run "$work/src/a.out"
    built=$((built + 1))
  done <"${lang%.lang}"
done
echo "README.md: the CMake project and $built commands built and ran"
