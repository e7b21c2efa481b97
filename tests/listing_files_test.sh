#!/usr/bin/env bash
# zarn-check --listing on the host's files: NAME.lst is written in place of
# an older one and through a link as the user made it, never over the
# source or the header, and a failed write (a folder of that name, a full
# device, a file-size limit, also in a folder that may not be changed), a
# signal while it is written or too little memory leave no part of it.
# Reads and writes interrupted by a signal are made again. NAME.rom is never
# touched, not even through a link named NAME.lst. Signals and interruptions
# are injected with strace. The listing reads the source twice, so a source
# that is a pipe is refused; without --listing zarn-check reads a pipe, or an
# endless device, in pieces as zarn does.
set -uo pipefail
check=$(realpath "$1")
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
source "$(dirname "$0")/lib.sh"

# A fresh folder with a header and a program; cd into it.
fresh() {
  mkdir -p "$top/$1" && cd "$top/$1" || exit 1
  printf 'DUP D  END\n' >ZARN.HED
  printf ': main DUP ;\n' >prog.zsf
}

# LINES comment lines (40,000 unless told): a listing of some 2 MB, many
# blocks.
long_tail() {
  awk -v lines="${1:-40000}" \
    'BEGIN { for (i = 0; i < lines; i++) print "\\ a line of the source that makes no cell" }'
}

# zarn-check --listing prog must end with status and this last line.
expect() {
  local status=$1 line=$2 got
  "$check" --listing prog 2>err </dev/null
  got=$?
  [ "$got" = "$status" ] || fail "$PWD: status $got, want $status"
  [ "$(tail -n 1 err)" = "$line" ] || fail "$PWD: last line '$(tail -n 1 err)', want '$line'"
}

fresh replaced
printf 'an older listing, longer than the new one will be %0500d\n' 0 >prog.lst
printf 'a ROM\r\n' >prog.rom
expect 0 ""
head -n 1 prog.lst | grep -q '^Listing of prog.zsf with ZARN.HED: 4 cells of prog.rom' ||
  fail "the older listing was not replaced whole"
[ "$(cat prog.rom)" = $'a ROM\r' ] || fail "prog.rom was touched"

for input in prog.zsf ZARN.HED; do
  fresh "link-to-$input"
  cp "$input" "$input.before"
  ln -s "$input" prog.lst
  expect 2 "zarn-check: cannot write prog.lst: it is $input"
  cmp -s "$input" "$input.before" || fail "a link named prog.lst changed $input"
  [ -L prog.lst ] || fail "the link to $input is gone"
done

fresh link-to-rom
printf 'a ROM\r\n' >prog.rom
ln -s prog.rom prog.lst
expect 2 "zarn-check: cannot write prog.lst: it is prog.rom"
[ "$(cat prog.rom)" = $'a ROM\r' ] || fail "a link named prog.lst changed prog.rom"

fresh pipe
rm prog.zsf
mkfifo prog.zsf
expect 2 "zarn-check: cannot write prog.lst: prog.zsf is a pipe or a device, and the listing reads it twice"
printf ': main DUPP ;\n' >prog.zsf &
"$check" prog 2>err </dev/null
status=$?
wait
[ "$status" = 1 ] && [ "$(head -n 1 err)" = "prog.zsf:1:8: error: unknown word 'DUPP'; nothing compiled for it" ] ||
  fail "a source that is a pipe: status $status, '$(head -n 1 err)'"

# An endless source runs in bounded memory until it is stopped.
fresh endless
rm prog.zsf
ln -s /dev/zero prog.zsf
"$check" prog 2>/dev/null </dev/null &
pid=$!
sleep 2
peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ -n "$peak" ] || fail "an endless source: zarn-check did not keep reading"
# (A sanitizer's build keeps what is freed in quarantine, some 256 MB.)
if [ -n "$peak" ] && ! grep -q __asan_init "$check"; then
  [ "$peak" -lt 65536 ] || fail "an endless source: $peak kB after 2 s"
fi

# Out of memory: its own message and status 2, never an abort. (A
# sanitizer's build needs more address space than any limit here allows.)
if ! grep -q __asan_init "$check"; then
  fresh no-memory
  awk 'BEGIN { print ": main"; for (i = 0; i < 400000; i++) print "BEGIN BEGIN BEGIN BEGIN BEGIN" }' >prog.zsf
  (ulimit -v 20000 && exec "$check" prog 2>err </dev/null)
  status=$?
  [ "$status" = 2 ] && [ "$(tail -n 1 err)" = "zarn-check: out of memory" ] ||
    fail "out of memory: status $status, '$(tail -n 1 err)'"
fi

fresh link-to-file
printf 'old\n' >elsewhere.lst
ln -s elsewhere.lst prog.lst
expect 0 ""
[ -L prog.lst ] && grep -q '^Listing of' elsewhere.lst ||
  fail "the listing was not written through the link"

fresh link-to-missing-file
ln -s later.lst prog.lst
timeout 10 "$check" --listing prog 2>err </dev/null
status=$?
[ "$status" = 0 ] && [ -L prog.lst ] && grep -q '^Listing of' later.lst ||
  fail "a dangling link: status $status, the listing was not written through it"

# A large listing (some 2 MB, which the host may put in place another way)
# takes the older one's place whole too, through a link, with the older
# file's permissions and no file left beside it.
fresh large-replaced
long_tail >>prog.zsf
printf 'an older listing\n' >elsewhere.lst
chmod 640 elsewhere.lst
ln -s elsewhere.lst prog.lst
expect 0 ""
[ -L prog.lst ] || fail "large listing: the link is gone"
[ "$(stat -c %a elsewhere.lst)" = 640 ] || fail "large listing: permissions $(stat -c %a elsewhere.lst)"
[ "$(wc -l <elsewhere.lst)" -gt 40000 ] && head -n 1 elsewhere.lst | grep -q '^Listing of' ||
  fail "large listing: the older one was not replaced whole"
[ "$(LC_ALL=C ls -A | tr '\n' ' ')" = "ZARN.HED elsewhere.lst err prog.lst prog.zsf " ] ||
  fail "large listing: files left: $(ls -A | tr '\n' ' ')"

fresh folder
mkdir prog.lst
expect 2 "zarn-check: cannot write prog.lst: Is a directory"
[ -d prog.lst ] || fail "the folder prog.lst is gone"

if [ -w /dev/full ]; then
  fresh full-device
  ln -s /dev/full prog.lst
  expect 2 "zarn-check: cannot write prog.lst: No space left on device"
  [ -L prog.lst ] && [ -c /dev/full ] || fail "the link to /dev/full or the device is gone"
fi

fresh size-limit
{ printf ': main\n'; for _ in $(seq 400); do printf 'DUP DUP DUP DUP\n'; done; printf ';\n'; } >prog.zsf
(ulimit -f 8 && exec "$check" --listing prog 2>err </dev/null)
status=$?
[ "$status" = 2 ] && [ "$(tail -n 1 err)" = "zarn-check: cannot write prog.lst: File too large" ] ||
  fail "size limit: status $status, '$(tail -n 1 err)'"
[ ! -e prog.lst ] || fail "a listing cut at the size limit is left"

# -- A failed write in a folder that may not be changed: the listing there
# is cut to 0 bytes. Run as nobody when we are root, who may change any
# folder.
as_nobody=()
[ "$(id -u)" = 0 ] && as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
if [ "$(id -u)" = 0 ] && ! command -v setpriv > /dev/null; then
  echo "skipped: locked folder (needs setpriv)"
else
  fresh locked
  { printf ': main\n'; for _ in $(seq 400); do printf 'DUP DUP DUP DUP\n'; done; printf ';\n'; } >prog.zsf
  printf 'an older listing\n' >prog.lst
  chmod 666 prog.lst
  chmod 555 .
  (ulimit -f 8 && exec "${as_nobody[@]}" "$check" --listing prog 2>/dev/null </dev/null)
  status=$?
  chmod 755 .
  [ "$status" = 2 ] || fail "locked folder: status $status"
  [ -f prog.lst ] && [ ! -s prog.lst ] || fail "locked folder: prog.lst keeps $(wc -c <prog.lst) bytes"
  # The same when the listing was written whole and the second reading of
  # the source then fails (its first read, the third of the file's).
  if strace -qq -o /dev/null true 2>/dev/null; then
    printf 'an older listing\n' >prog.lst
    chmod 555 .
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
      strace -qq -o /dev/null -P "$PWD/prog.zsf" -e trace=read -e inject=read:error=EIO:when=3 \
      "${as_nobody[@]}" "$check" --listing prog 2>err </dev/null
    status=$?
    chmod 755 .
    [ "$status" = 2 ] && [ "$(cat err)" = "zarn-check: cannot read prog.zsf: a second reading failed" ] ||
      fail "locked folder, second reading failed: status $status, '$(cat err)'"
    [ -f prog.lst ] && [ ! -s prog.lst ] ||
      fail "locked folder, second reading failed: prog.lst keeps $(wc -c <prog.lst) bytes"
  fi
fi

if strace -qq -o /dev/null true 2>/dev/null; then
  # -- Interrupted reads and writes (EINTR) are made again: the report and
  # the listing are as without them.
  # A long listing, of which a thread of its own writes all blocks but the
  # first (strace -f follows it; strace counts each thread's calls apart).
  fresh interrupted
  { printf ': main\n'; for _ in $(seq 1500); do printf 'DUP DUP DUP DUP\n'; done; printf ';\n'
    long_tail; } >prog.zsf
  "$check" --listing prog 2>err.expected </dev/null
  mv prog.lst prog.lst.expected
  for interrupted in "read of the source:-P $PWD/prog.zsf -e trace=read -e inject=read:error=EINTR:when=2" \
                     "read of the header:-P $PWD/ZARN.HED -e trace=read -e inject=read:error=EINTR:when=1" \
                     "every other write:-e trace=write -e inject=write:error=EINTR:when=1+2"; do
    what=${interrupted%%:*}
    read -ra options <<<"${interrupted#*:}"
    rm -f prog.lst
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
      strace -f -qq -o /dev/null "${options[@]}" "$check" --listing prog 2>err </dev/null
    status=$?
    [ "$status" = 0 ] || fail "interrupted $what: status $status ($(head -n 1 err))"
    cmp -s err err.expected || fail "interrupted $what: the report differs"
    cmp -s prog.lst prog.lst.expected || fail "interrupted $what: the listing differs"
  done

  # -- A large listing whose older file cannot be removed once the two have
  # swapped names: the names swap back and the listing replaces it as a
  # small one does. Where they cannot swap back, the write fails with the
  # reason and leaves no part of either.
  fresh large-unlink
  long_tail >>prog.zsf
  for row in "0||ZARN.HED err prog.lst prog.zsf" \
             "2|renameat2:error=EACCES:when=2|ZARN.HED err prog.zsf"; do
    IFS='|' read -r want fault left <<<"$row"
    printf 'an older listing\n' >prog.lst
    faults=(-e inject=unlink:error=EACCES:when=1)
    [ -z "$fault" ] || faults+=(-e "inject=$fault")
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
      strace -f -qq -o /dev/null -e trace=unlink,renameat2 "${faults[@]}" \
      "$check" --listing prog 2>err </dev/null
    status=$?
    what="old large listing not removed${fault:+, $fault}"
    [ "$status" = "$want" ] || fail "$what: status $status ($(head -n 1 err))"
    [ "$want" = 0 ] || [ "$(cat err)" = "zarn-check: cannot write prog.lst: Permission denied" ] ||
      fail "$what: '$(cat err)'"
    [ "$want" != 0 ] || [ "$(wc -l <prog.lst)" -gt 40000 ] || fail "$what: the listing is not whole"
    [ "$(LC_ALL=C ls -A | tr '\n' ' ')" = "$left " ] || fail "$what: files left: $(ls -A | tr '\n' ' ')"
  done

  # zarn-check --listing prog, ended by a TERM at its write number WHEN, or
  # at the call WHEN names (strace's own options after that, as -f): status
  # 143, the older listing left empty as its opening made it, and no file of
  # the run's own.
  ends_by_signal() {
    local what=$1 when=$2 call=write status
    shift 2
    case $when in [0-9]*) when="when=$when" ;; *) call=$when when="when=1" ;; esac
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
      strace "$@" -qq -o /dev/null -e trace="$call" -e "inject=$call:signal=TERM:$when" \
      "$check" --listing prog 2>/dev/null </dev/null
    status=$?
    [ "$status" = 143 ] || fail "$what: status $status"
    [ -f prog.lst ] && [ ! -s prog.lst ] || fail "$what: prog.lst keeps $(wc -c <prog.lst) bytes"
    [ "$(LC_ALL=C ls -A | tr '\n' ' ')" = "ZARN.HED prog.lst prog.zsf " ] ||
      fail "$what: files left: $(ls -A | tr '\n' ' ')"
  }

  # -- A signal as the listing is written: the process ends by it, the
  # listing is left empty as it was made at the start of the write, and no
  # file of the run's own stays.
  fresh signal
  printf 'an older listing\n' >prog.lst
  # Which write is the listing's: a sanitizer makes writes of its own.
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    strace -qq -o "$top/writes" -e trace=write "$check" --listing prog 2>/dev/null </dev/null
  listing=$(grep '^write(' "$top/writes" | grep -n '"Listing of' | head -n 1 | cut -d: -f1)
  ends_by_signal signal "$listing"
  # The same as the new file is given its permissions, before any write.
  printf 'an older listing\n' >prog.lst
  ends_by_signal "signal as the new file is made" fchmod

  # -- The same where the signal comes to the thread that writes the later
  # blocks of a long listing. The first line of the trace is the main
  # thread's; the signal comes at a write that only the other thread
  # reaches (a sanitizer's main thread makes some 20 writes of its own).
  fresh signal-in-writer
  long_tail 200000 >prog.zsf
  printf ': main DUP ;\n' >>prog.zsf
  printf 'an older listing\n' >prog.lst
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    strace -f -qq -o "$top/writes" -e trace=write "$check" --listing prog 2>/dev/null </dev/null
  read -r own other < <(awk 'NR == 1 { main = $1 } /write\(/ { if ($1 == main) own++; else other++ }
                             END { print own + 0, other + 0 }' "$top/writes")
  when=$((own + 1))
  [ "$other" -ge "$when" ] || fail "signal in the writer: $other writes from another thread, want $when"
  rm prog.lst && printf 'an older listing\n' >prog.lst
  ends_by_signal "signal in the writer" "$when" -f
elif [ "${CI:-}" = true ]; then
  fail "strace is missing or cannot trace here"
else
  echo "skipped: interrupted calls and signals (needs strace)"
fi

# -- Too little memory: its own message and status 2, no listing. Sanitizers
# reserve more address space than such a limit leaves.
if ! grep -aq __asan "$check"; then
  fresh out-of-memory
  { yes BEGIN | head -n 1000000; printf ': main DUP ;\n'; } >prog.zsf
  (ulimit -v 4000 && exec "$check" --listing prog 2>err </dev/null)
  status=$?
  [ "$status" = 2 ] && [ "$(cat err)" = "zarn-check: out of memory" ] ||
    fail "out of memory: status $status, '$(head -c 200 err)'"
  [ ! -e prog.lst ] || fail "out of memory: prog.lst left"

  # -- Memory running out at each stage of a long run, the writing of the
  # listing included (its table of definitions takes memory once the
  # source's part is in the new file): each limit below the one the run
  # needs ends in the report's lines so far, all of them once the listing
  # is begun, and the message, status 2, with no listing and no file of the
  # run's own.
  if strace -qq -o /dev/null true 2>/dev/null; then
    fresh memory-stages
    awk 'BEGIN { print ": definition_0 ;"
                 for (i = 1; i < 30000; i++) printf ": definition_%d definition_%d ;\n", i, i - 1
                 print ": main DUP ;" }' >prog.zsf
    "$check" --listing prog 2>"$top/err.expected" </dev/null
    expected=$?
    mv prog.lst "$top/lst.expected"
    head -n -1 "$top/err.expected" >"$top/found.expected"  # all but the summary
    # Traced, the calls show whether the new file was made.
    run_limited() {
      rm -f prog.lst
      (ulimit -v "$1" && exec ${2:+strace -qq -o "$top/calls" -e trace=openat} \
        "$check" --listing prog 2>"$top/err" </dev/null)
    }
    # The least limit, to 16 KiB, that the run needs.
    low=1000 high=4000000
    while [ $((high - low)) -gt 16 ]; do
      mid=$(((low + high) / 2))
      if run_limited "$mid"; [ $? = "$expected" ]; then high=$mid; else low=$mid; fi
    done
    written=0
    for step in $(seq 1 24); do
      limit=$((high - 32 * step))
      run_limited "$limit" traced
      status=$?
      head -n -1 "$top/err" >"$top/found"
      if [ "$status" = "$expected" ] && cmp -s "$top/err" "$top/err.expected" &&
         cmp -s prog.lst "$top/lst.expected"; then
        continue  # the run needs a little less than it once did
      fi
      [ "$status" = 2 ] && [ "$(tail -n 1 "$top/err")" = "zarn-check: out of memory" ] ||
        fail "memory stages: $limit KiB: status $status, '$(tail -n 1 "$top/err")'"
      [ "$(LC_ALL=C ls -A | tr '\n' ' ')" = "ZARN.HED prog.zsf " ] ||
        fail "memory stages: $limit KiB: files left: $(ls -A | tr '\n' ' ')"
      if grep -q '"\.prog\.lst\.' "$top/calls"; then
        written=$((written + 1))
        cmp -s "$top/found" "$top/found.expected" ||
          fail "memory stages: $limit KiB: the report is not whole"
      else
        cmp -s "$top/found" <(head -c "$(wc -c <"$top/found")" "$top/err.expected") ||
          fail "memory stages: $limit KiB: the report so far differs"
      fi
    done
    [ "$written" -gt 0 ] || fail "memory stages: memory never ran out while the listing was written"
  elif [ "${CI:-}" = true ]; then
    fail "strace is missing or cannot trace here"
  else
    echo "skipped: memory stages (needs strace)"
  fi
fi

finish "listing files: all cases passed"
