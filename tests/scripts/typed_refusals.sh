#!/usr/bin/env bash
# The typed calls' refusals at compile time: each snippet of the table below is compiled
# as the body of a function, as C11, C++17 or C++20 ("c++" is both C++ standards), with
# warnings as errors. An "ok" row must compile; every other row must fail, and the
# compiler's messages must match the row's pattern, so that it fails for its own reason.
# A refused literal format code names the kind, the deciding letter and the variable's
# type, as g++ ("Kind = a_text; char Letter = 's'; Var = short int") or clang
# ("<prompt_detail::a_text, 's', short>") writes a template's arguments.
# Usage: typed_refusals.sh C-COMPILER C++-COMPILER INCLUDE-DIR... 
source "$(dirname "$0")/setup.sh"
set +e  # a snippet's compiler may fail: the table says whether it must
args cc cxx -- "$@"
includes=()
for dir in "${rest[@]}"; do includes+=("-I$dir"); done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

not_a_kind='no kind uses'
literal='format_code_names_a_kind_the_variable_does_not_have'
generic='_Generic|generic association'

# standard | ok, or what the compiler must say | the snippet
table=$(cat <<'EOF'
c++   | ok | double d = 0; vin("W", &d, "lf", 1, ""); vpr("W", &d, "lf\n"); ndec(&d, "lf");
c++   | ok | void* raw = nullptr; vin("R", raw, "lf", 1, ""); vpr("R", raw, "d"); ndec(raw, "f"); vin("N", nullptr, "lf", 1, "");
c++   | ok | char name[PROMPT_TEXT] = ""; vin("N", name, "s", 0, ""); vpr("N", name, "s"); std::string s; vpr("S", s.c_str(), "s"); vpr("O", "brass", "s");
c++   | ok | std::int16_t i = 0; std::uint16_t u = 0; std::int32_t n = 0; std::uint32_t m = 0; float f = 0; char c = 0; vin("I", &i, "hd", 1, ""); vin("U", &u, "u", 1, ""); vin("N", &n, "ld", 1, ""); vin("M", &m, "lu", 1, ""); vin("F", &f, "f", 1, ""); vin("C", &c, "c", 1, "");
c++   | ok | double d = 0; const char* code = "f"; char held[4] = "d"; vin("W", &d, code, 1, ""); vpr("W", &d, held); ndec(&d, code);
c++17 | ok | double d = 0; vin("W", &d, "f", 1, ""); std::int16_t i = 0; ndec(&i, "d");
c++   | ok | double d = 0; int r = vin("W", &d, "lf", 1, "") + vinr("W", &d, "lf", 1, "", 0, 2); void* raw = &d; r += vinr("R", raw, "d", 1, "", 0, 9) + prompt_c::vinr("P", &d, "lf", 1, "", 0, 1); (void)r;
c++20 | ok | static constexpr char code[] = "lf"; double d = 0; vin("W", &d, code, 1, ""); vpr("W", &d, "q"); vin("W", &d, nullptr, 1, "");
c++   | NOT_A_KIND | mode m = OFF; vin("Mode", &m, "lf", 2, "");
c++   | NOT_A_KIND | level v{}; vpr("L", &v, "hu");
c++   | NOT_A_KIND | one o{}; vin("One", &o, "c", 0, "");
c++   | NOT_A_KIND | std::uint8_t b = 0; vin("Byte", &b, "d", 300, "");
c++   | NOT_A_KIND | unsigned char b = 0; vpr("B", &b, "c");
c++   | NOT_A_KIND | signed char b = 0; vin("B", &b, "c", 0, "");
c++   | NOT_A_KIND | std::byte b{}; vin("B", &b, "c", 0, "");
c++   | NOT_A_KIND | bool b = false; vin("B", &b, "d", 0, "");
c++   | NOT_A_KIND | long n = 0; vin("N", &n, "ld", 3, "");
c++   | NOT_A_KIND | unsigned long n = 0; vpr("N", &n, "lu");
c++   | NOT_A_KIND | long long n = 0; vpr("N", &n, "ld");
c++   | NOT_A_KIND | long double x = 0; vin("X", &x, "Lf", 1, "");
c++   | NOT_A_KIND | long double x = 0; ndec(&x, "Lf");
c++   | NOT_A_KIND | double d = 0; double* p = &d; vin("P", &p, "lf", 1, "");
c++   | NOT_A_KIND | volatile double d = 0; vpr("V", &d, "lf");
c++   | NOT_A_KIND | char name[PROMPT_TEXT] = ""; vin("N", &name, "s", 0, "");
c++   | the variable's address | double d = 0; vin("W", d, "lf", 1, "");
c++   | vin stores into the variable | const double d = 0; vin("W", &d, "lf", 1, "");
c++20 | LITERAL | double d = 0; vin("W", &d, "f", 1, "");
c++20 | LITERAL | double d = 0; vin("W", &d, "lf ms", 1, "");
c++20 | LITERAL | std::int32_t n = 0; vinr("N", &n, "d", 3, "", 0, 9);
c++   | NOT_A_KIND | long n = 0; vinr("N", &n, "ld", 3, "", 0, 9);
c++20 | LITERAL | int n = 0; vin("N", &n, "d", 3, "");
c++20 | LITERAL | std::int16_t i = 0; vpr("I", &i, "ld");
c++20 | LITERAL | char name[PROMPT_TEXT - 1] = ""; vin("N", name, "s", 0, "");
c++20 | LITERAL | char name[64] = ""; char* p = name; vin("N", p, "s", 0, "");
c++20 | LITERAL | float f = 0; vpr("F", &f, "lf");
c++20 | LITERAL | std::int16_t i = 0; ndec(&i, "d");
c++20 | LITERAL | double d = 0; ndec(&d, "f");
c++20 | LITERAL | static constexpr char code[] = "d"; double d = 0; vpr("W", &d, code);
c++20 | a_text[;,] (char Letter = )?'s'[;,] (Var = )?short | std::int16_t k = 0; vpr("K", &k, "d ms\n");
c++20 | a_char[;,] (char Letter = )?'c'[;,] (Var = )?short | std::int16_t k = 0; vpru("K", &k, "d pcs\n", "");
c++20 | a_long[;,] (char Letter = )?'d'[;,] (Var = )?short | std::int16_t k = 0; vin("K", &k, "d ml", 0, "");
c++20 | a_double[;,] (char Letter = )?'f'[;,] (Var = )?float | float f = 0; vpr("F", &f, "lf");
c++20 | a_text[;,] (char Letter = )?'s'[;,] (Var = )?char ?\[39\] | char name[PROMPT_TEXT - 1] = ""; vin("N", name, "s", 0, "");
c++   | ok | std::int16_t k = 0; vpru("K", &k, "d\n", "pcs"); void* raw = &k; vpru("R", raw, "d", "%");
c11   | ok | double d = 0; int16_t i = 0; int32_t n = 0; char name[PROMPT_TEXT] = ""; vin("W", &d, "lf", 1, ""); vin("I", &i, "d", 1, ""); vin("N", &n, "ld", 1, ""); vin("T", name, "s", 0, ""); vpr("T", name, "s"); vpr("O", "brass", "s"); ndec(&d, "lf");
c11   | ok | double d = 0; void* raw = &d; const double c = 1; vin("R", raw, "lf", 1, ""); (vin)("P", &d, "lf", 1, ""); vpr("C", &c, "lf"); vin("N", NULL, "lf", 1, ""); void (*plain)(const char*, const void*, const char*) = vpr; plain("P", &d, "lf");
c11   | ok | double d = 0; int r = vinr("W", &d, "lf", 1, "", 0, 2) + (vinr)("P", &d, "lf", 1, "", 0, 2); int (*ask)(const char*, void*, const char*, double, const char*) = vin; r += ask("A", &d, "lf", 1, ""); (void)r;
c11   | GENERIC | long n = 0; vin("N", &n, "ld", 3, "");
c11   | GENERIC | long n = 0; vinr("N", &n, "ld", 3, "", 0, 9);
c11   | GENERIC | unsigned long n = 0; vpr("N", &n, "lu");
c11   | GENERIC | bool b = false; vin("B", &b, "d", 0, "");
c11   | GENERIC | unsigned char b = 0; vin("B", &b, "c", 0, "");
c11   | GENERIC | signed char b = 0; vpr("B", &b, "c");
c11   | GENERIC | struct one o = {0}; vin("O", &o, "c", 0, "");
c11   | GENERIC | long double x = 0; vpr("X", &x, "Lf");
c11   | GENERIC | const double d = 0; vin("W", &d, "lf", 1, "");
c11   | GENERIC | double d = 0; double* p = &d; vin("P", &p, "lf", 1, "");
c11   | GENERIC | long n = 0; vpru("N", &n, "ld", "pcs");
c++   | use the PROMPT_VT_ name | int type = VT_DOUBLE; (void)type;
c11   | use the PROMPT_VT_ name | int type = VT_DOUBLE; (void)type;
c++   | ok | int type = PROMPT_VT_DOUBLE; (void)type;
c99   | ok | double d = 0; long n = 0; vin("W", &d, "lf", 1, ""); vpr("N", &n, "ld"); (vpru)("W", &d, "lf", "mm"); ndec(&d, "lf"); rt_conflush();
c++14 | prompt/prompt.h needs C\+\+17 | double d = 0; prompt_c::vpr("W", &d, "lf");
EOF
)

cat >"$work/head.hpp" <<'EOF'
#include <cstddef>
#include <cstdint>
#include <string>

#include "prompt/prompt.h"

enum mode { OFF, ON };
enum class level : std::uint16_t { LOW };
struct one {
    char c;
};
EOF
cat >"$work/head.h" <<'EOF'
#include <stdbool.h>
#include <stddef.h>

#include "prompt/prompt.h"

struct one {
    char c;
};
EOF

# compile STD FILE: the compiler's messages on standard output, its status as the status.
compile() {
  local flags=(-fsyntax-only -Wall -Wextra -Werror -pedantic-errors "${includes[@]}")
  case $1 in
  c11 | c99) "$cc" -std="$1" -x c "${flags[@]}" "$2" 2>&1 ;;
  *) "$cxx" -std="$1" -x c++ "${flags[@]}" "$2" 2>&1 ;;
  esac
}

failed=0
n=0
while IFS='|' read -r std want code; do
  std=$(echo $std)
  want=$(echo "$want" | sed "s/^ *//; s/ *$//; s/NOT_A_KIND/$not_a_kind/; s/LITERAL/$literal/; s/GENERIC/$generic/")
  case $std in c++) stds="c++17 c++20" ;; *) stds=$std ;; esac
  for s in $stds; do
    n=$((n + 1))
    src=$work/snippet$n
    if [ "$s" = c11 ] || [ "$s" = c99 ]; then
      src=$src.c
      { cat "$work/head.h"; echo "void snippet(void) { $code }"; } >"$src"
    else
      src=$src.cpp
      { cat "$work/head.hpp"; echo "void snippet() { $code }"; } >"$src"
    fi
    out=$(compile "$s" "$src")
    status=$?
    if [ "$want" = ok ]; then
      [ $status = 0 ] && continue
      echo "$s: does not compile, but must:$code"
    else
      [ $status != 0 ] && grep -Eq -- "$want" <<<"$out" && continue
      if [ $status = 0 ]; then
        echo "$s: compiles, but must be refused ($want):$code"
      else
        echo "$s: refused, but not for \"$want\":$code"
      fi
    fi
    echo "$out" | head -n 20
    failed=$((failed + 1))
  done
done <<<"$table"
[ $failed = 0 ] || { echo "$failed of $n snippets compiled otherwise than the table says"; exit 1; }
# Before C++17 the header gives its one error and nothing else.
echo '#include "prompt/prompt.h"' >"$work/old.cpp"
errors=$(compile c++14 "$work/old.cpp" | grep -c ': error:')
[ "$errors" = 1 ] || { echo "C++14: $errors errors, not the one line:"; compile c++14 "$work/old.cpp"; exit 1; }
echo "$n snippets compiled as the table says"
