# Sourced by the test scripts. expect_run NAME INPUT STATUS STDOUT STDERR COMMAND...: runs
# COMMAND with INPUT (a printf format) on standard input; its exit status and both streams
# must be STATUS, STDOUT and STDERR byte for byte. The files go to $work; a difference
# shows both sides, byte by byte, and ends the script with 1.
expect_run() {
  local name=$1 input=$2 want=$3 out=$4 err=$5 status=0
  shift 5
  printf "$input" | "$@" >"$work/$name.out" 2>"$work/$name.err" || status=$?
  printf "$out" >"$work/$name.want-out"
  printf "$err" >"$work/$name.want-err"
  if [ "$status" != "$want" ] || ! cmp -s "$work/$name.out" "$work/$name.want-out" ||
     ! cmp -s "$work/$name.err" "$work/$name.want-err"; then
    echo "$name: status $status (expected $want)"
    for f in out want-out err want-err; do echo "$f:"; od -An -c "$work/$name.$f"; done
    exit 1
  fi
}
