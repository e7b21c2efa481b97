#!/usr/bin/env bash
# zarn.exe and zarn-check.exe under Wine when memory runs out: each ends in
# its own message and status, after what it had shown, and leaves its ROM
# or listing as a failed run does, with no file of its own; for
# zarn-check.exe also when memory runs out as the listing is written.
# Wine takes the memory it commits from the data limit (ulimit -d), and
# needs a little for itself: each limit here is found from the least that a
# run needs.
#
# usage: memory_test.sh ZARN_EXE CHECK_EXE SCRATCH_DIR  (WINEPREFIX set)
set -uo pipefail
exe=$1 check=$2 scratch=$3
here=$(cd "$(dirname "$0")" && pwd)
top=$scratch/memory
rm -rf "$top" && mkdir -p "$top"
source "$here/../lib.sh"

# Wine's server, started here with no limit and kept while the runs come
# and go: one that a run under a limit started would be held to that limit,
# and the prefix's services with it.
wineserver -k 2>/dev/null
timeout 60 wineserver -w 2>/dev/null
wineserver -p
trap 'wineserver -k 2>/dev/null' EXIT
wine "$exe" </dev/null >/dev/null 2>&1  # the services start, with no limit

fresh() {
  mkdir -p "$top/$1"
  cd "$top/$1" || exit 1
  printf 'DUP D  DROP R  END\n' >ZARN.HED
}

# under KIB COMMAND...: the command under that data limit, its output and
# report in $top/out; returns its status. Under heavy load Wine now and
# then ends with status 1 before the program has begun, writing nothing:
# as in wine_run, such a run is tried again, at most twice more.
under() {
  local kib=$1 status attempt
  shift
  for attempt in 1 2 3; do
    (ulimit -d "$kib" && exec "$@" </dev/null >"$top/out" 2>&1)
    status=$?
    [ "$status" = 1 ] && [ ! -s "$top/out" ] || break
  done
  return "$status"
}

# least_limit STATUS COMMAND...: the least data limit, to 16 KiB, under
# which the command ends with STATUS.
least_limit() {
  local want=$1 low=1000 high=4000000 mid
  shift
  while [ $((high - low)) -gt 16 ]; do
    mid=$(((low + high) / 2))
    if under "$mid" "$@"; [ $? = "$want" ]; then
      high=$mid
    else
      low=$mid
    fi
  done
  echo "$high"
}

# -- zarn.exe: a compile that needs more than a small one's limit leaves.
fresh zarn
printf ': main DUP ;\n' >prog.zsf
limit=$(least_limit 0 wine "$exe" prog)
{ yes BEGIN | head -n 2000000; printf ': main DUP ;\n'; } >prog.zsf
printf 'ROM of an earlier run\r\n' >prog.rom
(ulimit -d $((limit + 1000)) && exec wine "$exe" prog </dev/null >console 2>&1)
status=$?
[ "$status" = 1 ] || fail "zarn.exe: status $status"
[[ $(tr -d '\r' <console) == *$'BEGIN\n\nOut of memory' ]] ||
  fail "zarn.exe: the console ends '$(tail -c 40 console | tr '\r\n' '||')'"
[ "$(LC_ALL=C ls -A | tr '\n' ' ')" = "ZARN.HED console prog.zsf " ] ||
  fail "zarn.exe: files left: $(ls -A | tr '\n' ' ')"

# -- zarn-check.exe --listing, at limits below the one the run needs: the
# message and status 2, no listing and no file of its own. Wine's trace of
# its file calls shows which runs had begun the listing's new file; the
# trace goes where the report goes, so those runs are judged by their
# status and files alone.
fresh check
awk 'BEGIN { print ": definition_0 ;"
             for (i = 1; i < 30000; i++) printf ": definition_%d definition_%d ;\n", i, i - 1
             print ": main DUP ;" }' >prog.zsf
wine "$check" --listing prog </dev/null 2>/dev/null
expected=$?
rm -f prog.lst
limit=$(least_limit "$expected" wine "$check" --listing prog)
rm -f prog.lst
written=0
# check_under KIB TRACED: zarn-check.exe --listing under that limit, its
# report or trace in $top/err; returns its status. Under heavy load Wine
# now and then ends with status 1 before the program has begun: such a run
# never read its source (no line names prog) and left no file; it is tried
# again, at most twice more, and said so. zarn-check's own status 1 always
# comes with a report line naming the source.
check_under() {
  local kib=$1 traced=$2 status attempt
  for attempt in 1 2 3; do
    if [ "$traced" = yes ]; then
      (ulimit -d "$kib" &&
        WINEDEBUG=-all,trace+file exec wine "$check" --listing prog </dev/null 2>"$top/err")
    else
      (ulimit -d "$kib" && exec wine "$check" --listing prog </dev/null 2>"$top/err")
    fi
    status=$?
    if [ "$status" != 1 ] || grep -q 'prog' "$top/err" ||
      [ "$(LC_ALL=C ls -A | tr '\n' ' ')" != "ZARN.HED prog.zsf " ]; then
      break
    fi
    [ "$attempt" = 3 ] || echo "retry zarn-check.exe with $kib KiB: Wine did not start it"
  done
  return "$status"
}

for step in $(seq 1 24); do
  for traced in no yes; do
    check_under $((limit - 32 * step)) "$traced"
    status=$?
    what="zarn-check.exe with $((limit - 32 * step)) KiB"
    [ "$traced" = yes ] && what+=" (traced)"
    [ "$status" = 2 ] || fail "$what: status $status"
    if [ "$traced" = no ]; then
      [ "$(tail -n 1 "$top/err" | tr -d '\r')" = "zarn-check: out of memory" ] ||
        fail "$what: last line '$(tail -n 1 "$top/err")'"
    elif grep -q 'CreateFileW.*\\\.prog\.lst\.' "$top/err"; then
      written=$((written + 1))
    fi
    [ "$(LC_ALL=C ls -A | tr '\n' ' ')" = "ZARN.HED prog.zsf " ] ||
      fail "$what: files left: $(ls -A | tr '\n' ' ')"
    rm -f prog.lst .prog.lst.*
  done
done
[ "$written" -gt 0 ] || fail "zarn-check.exe: memory never ran out while the listing was written"

finish "memory test passed"
