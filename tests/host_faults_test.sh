#!/usr/bin/env bash
# The real binary in a hostile host: a ROM path that leads to the source or
# the header or to a file not there yet, standard descriptors closed, read
# errors, a full file system, a file-size limit, runs on one ROM one after
# another and at once, a folder that may not be changed, a failed close,
# signals while the ROM is written, interrupted reads and writes, too
# little memory. No case may lose a file,
# and none may leave a wrong or partial ROM, or a file of its own, behind.
# Faults, interruptions and signals are injected with strace.
# Needs strace (strace); as root also setpriv, unshare and mount (util-linux,
# mount), for the runs as another user and on a small file system.
set -uo pipefail
zarn=$(realpath "$1")
top=$(mktemp -d)
chmod 755 "$top"
trap 'exec 3>&- 2>/dev/null; rm -rf "$top"' EXIT
source "$(dirname "$0")/lib.sh"

have_strace() {
  if strace -qq -o /dev/null true 2>/dev/null; then return 0; fi
  if [ "${CI:-}" = true ]; then
    fail "strace is missing or cannot trace here"
  else
    echo "skipped: $1 (needs strace)"
  fi
  return 1
}

# strace with its own options, then zarn and its arguments. Leak checking of
# a sanitizer build cannot work under ptrace: it is left off there.
under_strace() {
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -qq -o /dev/null "$@"
}

# A fresh folder with the header and a source; cd into it.
fresh() {
  local dir=$top/$1
  mkdir -p "$dir"
  cd "$dir" || exit 1
  printf 'DUP D  DROP R  LIT L  END\n' > ZARN.HED
}

# A program of 4n + 1 cells, n lines of source.
long_source() {
  printf ': main\n'
  for _ in $(seq 1 "$1"); do printf '  DUP DUP DUP DUP\n'; done
  printf ';\n'
}

# Which write, counting every write in an strace log, is the nth to the
# file whose first write there begins with the text. A sanitizer makes
# writes of its own, so the ROM's are found by what they hold.
nth_write() {
  awk -v text="$2" -v n="$3" '
    /^write\(/ { count++ }
    !fd && /^write\(/ && index($0, text) { fd = substr($0, 1, index($0, ",")) }
    fd && index($0, fd) == 1 && ++seen == n { print count; exit }' "$1"
}

# The names in the current folder, dot files too, on one line.
files_here() {
  LC_ALL=C ls -A | tr '\n' ' '
}

# The last 80 characters of a console text, to show in a failure.
tail_of() {
  printf '%s' "${1: -80}" | tr '\n' '|'
}

# A run whose ROM could not be written, its status and console in status
# and console: it ends with 255 and says so last.
write_failed() {
  [ "$status" = 255 ] || fail "$1: status $status"
  [[ $console == *$'\n;\n\nCreated .rom file \n\nproblem writing .ROM file' ]] ||
    fail "$1: console ends '$(tail_of "$console")'"
}

# The ROM that a plain run makes of prog.zsf, for comparison.
reference_rom() {
  local dir=$top/reference-$1
  mkdir -p "$dir"
  cp ZARN.HED prog.zsf "$dir/"
  (cd "$dir" && "$zarn" prog < /dev/null > /dev/null)
  cat "$dir/prog.rom"
}

# -- A ROM path that leads to the source or the header: refused, untouched.
for link in "symlink source" "hardlink source" "symlink header" "hardlink header" \
            "symlink-via-folder header"; do
  kind=${link% *}
  target=${link#* }
  fresh "link-${kind}-${target}"
  printf ': main DUP ;\n' > prog.zsf
  cp prog.zsf source.before
  cp ZARN.HED header.before
  file=prog.zsf
  [ "$target" = header ] && file=ZARN.HED
  case $kind in
    symlink) ln -s "$file" prog.rom ;;
    hardlink) ln "$file" prog.rom ;;
    symlink-via-folder) mkdir sub && ln -s . up && ln -s "../up/$file" sub/prog.rom &&
      cp prog.zsf sub/ ;;
  esac
  arg=prog
  [ "$kind" = symlink-via-folder ] && arg=sub/prog
  console=$("$zarn" "$arg" < /dev/null)
  status=$?
  [ "$status" = 1 ] || fail "ROM as $link: status $status"
  [ "$console" = "problem opening .ROM file" ] ||
    fail "ROM as $link: console ends '$(tail_of "$console")'"
  cmp -s prog.zsf source.before || fail "ROM as $link: the source changed"
  cmp -s ZARN.HED header.before || fail "ROM as $link: the header changed"
done

# -- Standard descriptors closed: no file takes their place.
fresh closed
{
  # FOO pauses. A pause that read from the source would take its byte
  # after the first 16 KiB read, which lies among the DROPs.
  printf ': main FOO\n'
  for i in $(seq 1 400); do printf '\\ filler line %04d of a long comment\n' "$i"; done
  for _ in $(seq 1 100); do printf 'DROP DROP DROP DROP\n'; done
  printf ';\n'
} > prog.zsf
expected=$(reference_rom closed | od -c)
for how in "<&-" ">&-" "<&- >&-" "<&- >&- 2>&-"; do
  rm -f prog.rom
  # The closing redirections inside eval act last.
  eval "\"\$zarn\" prog $how" > /dev/null 2>&1 < /dev/null
  status=$?
  [ "$status" = 0 ] || fail "descriptors closed ($how): status $status"
  [ "$(od -c prog.rom)" = "$expected" ] || fail "descriptors closed ($how): ROM differs"
done

# -- A file-size limit: the write fails, the run says so, no partial ROM.
fresh size-limit
long_source 100 > prog.zsf
console=$(ulimit -f 1; "$zarn" prog < /dev/null)
status=$?
write_failed "size limit"
[ ! -e prog.rom ] || fail "size limit: prog.rom left ($(wc -c < prog.rom) bytes)"

# -- The same where the ROM cannot be removed (a folder that may not be
# changed): it is cut to 0 bytes. Run as nobody when we are root, who may
# change any folder.
fresh locked
long_source 100 > prog.zsf
printf 'ROM of an earlier run\n' > prog.rom
chmod 666 prog.rom
chmod 555 .
as_user=()
[ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
if [ "$(id -u)" = 0 ] && ! command -v setpriv > /dev/null; then
  echo "skipped: locked folder (needs setpriv)"
else
  (ulimit -f 1; "${as_user[@]}" "$zarn" prog < /dev/null > /dev/null)
  status=$?
  [ "$status" = 255 ] || fail "locked folder: status $status"
  [ -f prog.rom ] && [ ! -s prog.rom ] || fail "locked folder: prog.rom not cut to 0 bytes"
fi
chmod 755 .

# -- A ROM path that is a link stays a link when the run fails; the file it
# leads to keeps no partial ROM.
fresh link-kept
long_source 100 > prog.zsf
mkdir elsewhere
printf 'ROM of an earlier run\n' > elsewhere/target.rom
ln -s elsewhere/target.rom prog.rom
(ulimit -f 1; "$zarn" prog < /dev/null > /dev/null)
status=$?
[ "$status" = 255 ] || fail "link to a file: status $status"
[ -L prog.rom ] || fail "link to a file: the link is gone"
[ -f elsewhere/target.rom ] && [ ! -s elsewhere/target.rom ] ||
  fail "link to a file: the target keeps bytes"
rm prog.rom
ln -s /dev/full prog.rom
"$zarn" prog < /dev/null > /dev/null
status=$?
[ "$status" = 255 ] || fail "link to /dev/full: status $status"
[ -L prog.rom ] || fail "link to /dev/full: the link is gone"

# -- A full file system: the write fails, the run says so, no partial ROM.
fresh full-fs
long_source 100 > small.zsf
mkdir mnt
if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
  console=$(unshare -m bash -c '
    mount -t tmpfs -o size=16k tmpfs mnt || exit 99
    cp small.zsf mnt/prog.zsf
    dd if=/dev/zero of=mnt/filler bs=1k count=64 2>/dev/null
    "$1" mnt/prog < /dev/null
    status=$?
    ls mnt > listing
    exit $status' bash "$zarn")
  status=$?
  if [ "$status" = 99 ]; then
    echo "skipped: full file system (tmpfs cannot be mounted here)"
  else
    write_failed "full file system"
    ! grep -q prog.rom listing || fail "full file system: prog.rom left"
  fi
else
  echo "skipped: full file system (needs root and mount namespaces)"
fi

# -- Two runs on one ROM: the later to finish leaves its own ROM, whole.
fresh two-runs
printf ': main FOO DUP ;\n' > prog.zsf
expected=$(reference_rom two-runs | od -c)
hold_at_pause 10 "$zarn" prog || fail "two runs: the first never paused"
mkdir other
long_source 600 > other/prog.zsf
cp ZARN.HED other/
ln -s ../prog.rom other/prog.rom
(cd other && "$zarn" prog < /dev/null > /dev/null 2>&1) ||
  fail "two runs: the second failed"
[ "$(wc -c < prog.rom)" -gt 5000 ] || fail "two runs: the second wrote no long ROM"
exec 3>&-     # end of input ends the pause
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "two runs: status $status"
[ "$(od -c prog.rom)" = "$expected" ] || fail "two runs: the ROM is not the last run's alone"

# -- A ROM on the null device is written and not cut: status 0.
fresh null-device
printf ': main DUP ;\n' > prog.zsf
ln -s /dev/null prog.rom
"$zarn" prog < /dev/null > /dev/null
status=$?
[ "$status" = 0 ] || fail "ROM on /dev/null: status $status"

# -- Read errors in the source and the header, and a failed close of the ROM.
if have_strace "read and close errors"; then
  fresh read-errors
  # Lines of 16 bytes: the first 16 KiB end at a line end.
  { printf ': main  DUP DUP\n'; for _ in $(seq 1 1500); do printf 'DUP DUP DUP DUP\n'; done
    printf ';\n'; } > prog.zsf
  printf 'ROM of an earlier run\n' > prog.rom
  # The second read of the source, after its first 16 KiB, fails: the
  # pieces of the first are echoed, then the run ends without a ROM.
  under_strace -P "$PWD/prog.zsf" -e trace=read \
    -e inject=read:error=EIO:when=2 "$zarn" prog < /dev/null > console 2>&1
  status=$?
  [ "$status" = 1 ] || fail "source read error: status $status"
  { head -c 16384 prog.zsf; printf '\nproblem reading .ZSF file\n\nNo .rom file created\n'; } > expected
  cmp -s console expected || fail "source read error: console ends '$(tail_of "$(cat console)")'"
  [ ! -e prog.rom ] || fail "source read error: prog.rom left"

  printf 'ROM of an earlier run\n' > prog.rom
  console=$(under_strace -P "$PWD/ZARN.HED" -e trace=read \
              -e inject=read:error=EIO "$zarn" prog < /dev/null 2>&1)
  status=$?
  [ "$status" = 1 ] || fail "header read error: status $status"
  [ "$console" = "problem reading .HED file" ] ||
    fail "header read error: console ends '$(tail_of "$console")'"
  [ "$(cat prog.rom)" = "ROM of an earlier run" ] || fail "header read error: the ROM was touched"

  console=$(under_strace -P "$PWD/prog.rom" -e trace=close \
              -e inject=close:error=EIO "$zarn" prog < /dev/null 2>&1)
  status=$?
  write_failed "failed close"
  [ ! -e prog.rom ] || fail "failed close: prog.rom left"
fi

# -- The ROM is replaced whole: its permissions stay, a link stays a link
# and the file it leads to gets the ROM, a file with a second hard link is
# written in place so that both names keep showing it.
fresh replaced
printf ': main DUP ;\n' > prog.zsf
expected=$(reference_rom replaced | od -c)
printf 'ROM of an earlier run\n' > prog.rom
chmod 640 prog.rom
"$zarn" prog < /dev/null > /dev/null || fail "replaced: status $?"
[ "$(stat -c %a prog.rom)" = 640 ] || fail "replaced: permissions $(stat -c %a prog.rom), not 640"
[ "$(od -c prog.rom)" = "$expected" ] || fail "replaced: the ROM differs"
mkdir elsewhere
mv prog.rom elsewhere/target.rom
ln -s elsewhere/target.rom prog.rom
"$zarn" prog < /dev/null > /dev/null || fail "through a link: status $?"
[ -L prog.rom ] || fail "through a link: the link is gone"
[ "$(od -c elsewhere/target.rom)" = "$expected" ] || fail "through a link: the target differs"
# A link to a file that is not there yet: the ROM makes it, as any write
# through a link does, once.
rm prog.rom elsewhere/target.rom
ln -s elsewhere/target.rom prog.rom
timeout 10 "$zarn" prog < /dev/null > /dev/null || fail "through a dangling link: status $?"
[ -L prog.rom ] || fail "through a dangling link: the link is gone"
[ "$(od -c elsewhere/target.rom)" = "$expected" ] || fail "through a dangling link: the target differs"
rm prog.rom
printf 'ROM of an earlier run\n' > elsewhere/target.rom
ln elsewhere/target.rom prog.rom
"$zarn" prog < /dev/null > /dev/null || fail "hard link: status $?"
[ "$(od -c elsewhere/target.rom)" = "$expected" ] || fail "hard link: the other name differs"
[ "$(files_here)" = "ZARN.HED elsewhere prog.rom prog.zsf " ] &&
  [ "$(ls -A elsewhere)" = target.rom ] || fail "replaced: files left: $(ls -AR | tr '\n' ' ')"

# -- Where the host refuses to put a new file in the ROM's place (here a
# file that something is mounted on), the ROM is written in place.
if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
  fresh refused
  printf ': main DUP ;\n' > prog.zsf
  expected=$(reference_rom refused | od -c)
  printf 'ROM of an earlier run, longer than the new one: %0300d\n' 0 > prog.rom
  unshare -m bash -c 'mount --bind prog.rom prog.rom || exit 99
    "$1" prog < /dev/null > /dev/null' bash "$zarn"
  status=$?
  if [ "$status" != 99 ]; then
    [ "$status" = 0 ] || fail "replacement refused: status $status"
    [ "$(od -c prog.rom)" = "$expected" ] || fail "replacement refused: the ROM differs"
    [ "$(ls -A | wc -l)" = 3 ] || fail "replacement refused: files left: $(ls -A | tr '\n' ' ')"
  fi
  # The copy is cut to its own length: a longer file written into the ROM
  # while the run waits at a pause (another run's ROM, say) keeps no tail.
  fresh refused-longer
  printf ': main FOO DUP ;\n' > prog.zsf
  expected=$(reference_rom refused-longer | od -c)
  : > prog.rom
  mkfifo keys
  unshare -m bash -c 'mount --bind prog.rom prog.rom || exit 99
    "$1" prog < keys > console &
    exec 3> keys
    for _ in $(seq 1 200); do grep -q "Press any key" console && break; sleep 0.05; done
    printf "a longer file written meanwhile: %0300d\n" 0 > prog.rom
    exec 3>&-
    wait $!' bash "$zarn"
  status=$?
  if [ "$status" != 99 ]; then
    [ "$status" = 0 ] || fail "replacement refused, longer file meanwhile: status $status"
    [ "$(od -c prog.rom)" = "$expected" ] ||
      fail "replacement refused, longer file meanwhile: the ROM differs"
  fi
fi

# -- Runs at once on one ROM with different programs: whichever finishes
# last, the ROM is one run's own, whole, never a mix.
fresh at-once
long_source 700 > prog.zsf
for header in A B; do
  mkdir "$header"
  cp prog.zsf "$header/"
done
printf 'DUP D  DROP R  LIT L  END\n' > A/ZARN.HED
printf 'DUP DUPLICATE  DROP DROPPING  LIT LITERAL  END\n' > B/ZARN.HED
for header in A B; do (cd "$header" && "$zarn" prog < /dev/null > /dev/null); done
mixed=0
for _ in $(seq 1 100); do
  for header in A B A B; do (cd "$header" && exec "$zarn" ../prog < /dev/null > /dev/null) & done
  wait
  cmp -s prog.rom A/prog.rom || cmp -s prog.rom B/prog.rom || mixed=$((mixed + 1))
done
[ "$mixed" = 0 ] || fail "runs at once: $mixed of 100 ROMs are no run's own"
[ "$(ls -A | wc -l)" = 5 ] || fail "runs at once: files left: $(ls -A | tr '\n' ' ')"

if have_strace "signals, interrupted calls and injected faults"; then
  # -- A signal as the second block of the ROM is written: the process ends
  # by it, the ROM is left empty as the run made it at its start, and no
  # part of the ROM and no file of the run's own stays. The same where no
  # new file can be made in the folder and the ROM is written in place.
  fresh signals
  long_source 700 > prog.zsf
  as_nobody=()
  [ "$(id -u)" = 0 ] && command -v setpriv > /dev/null &&
    as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  for folder in open locked; do
    if [ "$folder" = locked ] && [ "$(id -u)" = 0 ] && [ ${#as_nobody[@]} = 0 ]; then
      echo "skipped: a signal in a locked folder (needs setpriv)"
      continue
    fi
    run=("$zarn")
    [ "$folder" = locked ] && run=("${as_nobody[@]}" "$zarn")
    printf 'x' > prog.rom
    chmod 666 prog.rom
    [ "$folder" = locked ] && chmod 555 .
    under_strace -o "$top/writes" -e trace=write "${run[@]}" prog < /dev/null > /dev/null
    second=$(nth_write "$top/writes" '"type rom_array' 2)
    # Each signal at the second write, and one as the new file beside the
    # ROM is given its permissions (where one is made), before any write.
    for row in "INT write $second" "TERM write $second" "HUP write $second" "INT fchmod 1"; do
      read -r signal call when <<< "$row"
      [ "$folder" = locked ] && [ "$call" = fchmod ] && continue
      printf 'ROM of an earlier run\n' > prog.rom
      under_strace -e trace="$call" -e "inject=$call:signal=$signal:when=$when" \
        "${run[@]}" prog < /dev/null > /dev/null 2>&1
      status=$?
      want=$((128 + $(kill -l "$signal")))
      what="SIG$signal at $call $when of the ROM ($folder folder)"
      [ "$status" = "$want" ] || fail "$what: status $status, not $want"
      [ -f prog.rom ] && [ ! -s prog.rom ] || fail "$what: prog.rom is not empty"
      [ "$(files_here)" = "ZARN.HED prog.rom prog.zsf " ] ||
        fail "$what: files left: $(files_here)"
    done
    chmod 755 .
  done

  # -- Reads and writes interrupted by a signal before they took anything
  # (EINTR) are made again: the ROM and the console are as without it.
  fresh interrupted
  { printf ': main  DUP DUP\n'; for _ in $(seq 1 1500); do printf 'DUP DUP DUP DUP\n'; done
    printf ';\n'; } > prog.zsf
  expected=$(reference_rom interrupted | od -c)
  (cd "$top/reference-interrupted" && "$zarn" prog < /dev/null > console)
  for interrupted in "read of the source:-P $PWD/prog.zsf -e trace=read -e inject=read:error=EINTR:when=2" \
                     "read of the header:-P $PWD/ZARN.HED -e trace=read -e inject=read:error=EINTR:when=1" \
                     "every other write:-e trace=write -e inject=write:error=EINTR:when=1+2"; do
    what=${interrupted%%:*}
    read -ra options <<< "${interrupted#*:}"
    rm -f prog.rom
    under_strace "${options[@]}" "$zarn" prog < /dev/null > console
    status=$?
    [ "$status" = 0 ] || fail "interrupted $what: status $status"
    [ "$(od -c prog.rom)" = "$expected" ] || fail "interrupted $what: the ROM differs"
    cmp -s console "$top/reference-interrupted/console" ||
      fail "interrupted $what: the console differs"
  done

  # -- Faults at the start: a ROM that the run made and cannot use is
  # removed again; one that was there is left as it was.
  fresh start-faults
  printf ': main DUP ;\n' > prog.zsf
  for fault in "fstat" "newfstatat" "ftruncate"; do
    for before in missing present; do
      rm -f prog.rom
      [ "$before" = present ] && printf 'ROM of an earlier run\n' > prog.rom
      console=$(under_strace -P "$PWD/prog.rom" -e trace="$fault" \
                  -e inject="$fault":error=EIO "$zarn" prog < /dev/null 2>&1)
      status=$?
      # A host without this call makes the run as usual.
      [ "$status" = 0 ] && continue
      what="$fault fails, ROM $before before"
      [ "$status" = 1 ] || fail "$what: status $status"
      [ "$console" = "problem opening .ROM file" ] ||
        fail "$what: console ends '$(tail_of "$console")'"
      if [ "$before" = missing ]; then
        [ ! -e prog.rom ] || fail "$what: an empty prog.rom is left"
      else
        [ "$(cat prog.rom)" = "ROM of an earlier run" ] || fail "$what: the ROM changed"
      fi
    done
  done

  # -- A failed write in a folder that may not be changed, where the ROM
  # cannot be opened again either: it is cut through the descriptor that
  # wrote it, to 0 bytes. The second block of the ROM fails, and every file
  # opened after the ROM.
  if [ "$(id -u)" = 0 ] && [ ${#as_nobody[@]} = 0 ]; then
    echo "skipped: failed write, removal and reopen (needs setpriv)"
  else
    fresh locked-reopen
    long_source 700 > prog.zsf
    printf 'ROM of an earlier run\n' > prog.rom
    chmod 666 prog.rom
    chmod 555 .
    under_strace -o "$top/calls" -e trace=write,openat "${as_nobody[@]}" "$zarn" prog \
      < /dev/null > /dev/null
    second=$(nth_write "$top/calls" '"type rom_array' 2)
    rom=$(grep '^openat' "$top/calls" | grep -n '"prog.rom"' | head -n 1 | cut -d: -f1)
    under_strace -e trace=write,openat -e "inject=write:error=ENOSPC:when=$second" \
      -e "inject=openat:error=EACCES:when=$((rom + 1))+" "${as_nobody[@]}" "$zarn" prog \
      < /dev/null > /dev/null 2>&1
    status=$?
    chmod 755 .
    [ "$status" = 255 ] || fail "failed write, removal and reopen: status $status"
    [ -f prog.rom ] && [ ! -s prog.rom ] ||
      fail "failed write, removal and reopen: prog.rom keeps $(wc -c < prog.rom) bytes"
  fi
fi

# -- Too little memory: the run ends with its own message and status 1,
# after what the console had shown. Its ROM is removed as after any failed
# run once the compile has begun; while the header is read, the ROM of an
# earlier run stays, as when the header cannot be opened. Sanitizers
# reserve more address space than such a limit leaves.
if grep -aq __asan "$zarn"; then
  echo "skipped: out of memory (a sanitizer build)"
else
  # What runs out of memory, the console's last line before the message,
  # and what stays of prog.rom.
  for case in "source|BEGIN|none" "header||earlier"; do
    IFS='|' read -r what last rom <<< "$case"
    fresh "out-of-memory-$what"
    if [ "$what" = source ]; then
      { yes BEGIN | head -n 1000000; printf ': main DUP ;\n'; } > prog.zsf
    else
      awk 'BEGIN { for (i = 0; i < 300000; i++) printf "P%d X%d\n", i, i; print "END" }' > ZARN.HED
      printf ': main DUP ;\n' > prog.zsf
    fi
    printf 'ROM of an earlier run\n' > prog.rom
    console=$(ulimit -v 4000; "$zarn" prog < /dev/null 2>&1)
    status=$?
    [ "$status" = 1 ] || fail "out of memory in the $what: status $status"
    # Nothing before the message where the console had shown nothing.
    before=${last:+*$last$'\n'}
    [[ $console == $before$'\nOut of memory' ]] ||
      fail "out of memory in the $what: console ends '$(tail_of "$console")'"
    if [ "$rom" = none ]; then
      [ "$(files_here)" = "ZARN.HED prog.zsf " ] ||
        fail "out of memory in the $what: files left: $(files_here)"
    else
      [ "$(files_here)" = "ZARN.HED prog.rom prog.zsf " ] &&
        [ "$(cat prog.rom)" = "ROM of an earlier run" ] ||
        fail "out of memory in the $what: the earlier prog.rom changed, files: $(files_here)"
    fi
  done
fi

finish "no host fault loses a file or leaves a wrong ROM"
