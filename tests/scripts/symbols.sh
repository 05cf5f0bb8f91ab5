#!/usr/bin/env bash
# The shared library exports the public calls and nothing else: its defined dynamic
# symbols are the functions prompt/prompt.h declares to a C caller (read from the
# preprocessed header), each with a SINEBAR_ version as its default, and no table,
# thread-local or C++ name. Its SONAME is libsinebar.so.1; it keeps no text
# relocation, needs no static TLS (a local-exec or initial-exec access) and is never
# unloaded (NODELETE: the console's exit handler is in it). It takes nothing from its
# host: no weak reference a program could define, no unversioned undefined symbol.
# Usage: symbols.sh READELF C-COMPILER SOURCE-DIR BUILD-DIR LIBRARY
source "$(dirname "$0")/setup.sh"
args readelf cc src build lib -- "$@"

# The functions the headers of the library declare: the C text that comes from them (by
# the line markers), cut at each semicolon; a declaration holds a parameter list and no
# brace or initializer.
calls=$(echo '#include "prompt/prompt.h"' | "$cc" -E -I"$src" -I"$build/include" -x c - |
  awk '/^# [0-9]+ "/ { ours = $3 ~ /prompt\/(prompt|typed)\.h"$/; next } ours && !/^ *#/' |
  tr '\n' ' ' | tr ';' '\n' | grep -v '[{}=]' |
  sed -n 's/.*[^A-Za-z0-9_]\([A-Za-z_][A-Za-z0-9_]*\) *(.*) *$/\1/p' | sort)
[ -n "$calls" ] || fail "no call read from prompt/prompt.h"

# Defined dynamic symbols that another object can bind to (a local one, such as the
# section symbols some targets' linkers put there, is not), but the version nodes' own
# (absolute, named as the node). The section index and the name are the last two
# fields, once the version index readelf puts behind an undefined symbol's name is
# taken off: on ppc64el the visibility is followed by the local entry's offset.
syms=$("$readelf" --dyn-syms -W "$lib" | sed 's/ ([0-9]*)$//' |
  awk '$1 ~ /^[0-9]+:$/ && $5 != "LOCAL" && $(NF - 1) != "UND" && $(NF - 1) != "ABS" { print $4, $5, $NF }')
bad=$(awk '$1 != "FUNC" || $2 != "GLOBAL" || $3 !~ /@@SINEBAR_[0-9]+\.[0-9]+$/' <<<"$syms")
[ -z "$bad" ] || fail "exported beside the calls, or unversioned: $bad"
exported=$(awk '{ sub(/@.*/, "", $3); print $3 }' <<<"$syms" | sort)
diff -u <(echo "$calls") <(echo "$exported") || fail "the exports differ from the header's calls"

# Nothing is taken from the host but the C library's calls: every undefined symbol is
# versioned (the loader's weak hooks aside).
taken=$("$readelf" --dyn-syms -W "$lib" | sed 's/ ([0-9]*)$//' |
  awk '$1 ~ /^[0-9]+:$/ && $(NF - 1) == "UND" && NF == 8 && $NF !~ /@/ && $5 != "WEAK" { print $NF }')
[ -z "$taken" ] || fail "undefined and unversioned: $taken"
# The toolchain's weak hooks, and glibc's cancellation unwinder, which its
# pthread_cleanup_push (the console's waits, runtime/io/sysio_posix.cpp) names weakly for
# static programs: a name reserved to the C library, versioned to it.
weak=$("$readelf" --dyn-syms -W "$lib" | sed 's/ ([0-9]*)$//' |
  awk '$1 ~ /^[0-9]+:$/ && $(NF - 1) == "UND" && $5 == "WEAK" && $NF !~ /^(_ITM_|__gmon_start__|__cxa_finalize|__pthread_unwind_next@GLIBC_)/ { print $NF }')
[ -z "$weak" ] || fail "weak references the host could fill: $weak"

dynamic=$("$readelf" -d -W "$lib")
grep -q '(SONAME).*\[libsinebar\.so\.1\]' <<<"$dynamic" || fail "SONAME: $(grep SONAME <<<"$dynamic")"
! grep -q 'TEXTREL' <<<"$dynamic" || fail "text relocations"
! grep -q 'STATIC_TLS' <<<"$dynamic" || fail "a thread-local needs static TLS"
grep -q '(FLAGS_1).*NODELETE' <<<"$dynamic" || fail "not NODELETE"
echo "exports: $(echo $exported)"
