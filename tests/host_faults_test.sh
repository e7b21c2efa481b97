#!/usr/bin/env bash
# The real binary in a hostile host: a ROM path that leads to the source or
# the header, standard descriptors closed, read errors, a full file system,
# a file-size limit, two runs on one ROM, a folder that may not be changed,
# a failed close. No case may lose a file, and none may leave a wrong or
# partial ROM behind a success. Read and close errors are injected with
# strace.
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

# The last 80 characters of a console text, to show in a failure.
tail_of() {
  printf '%s' "${1: -80}" | tr '\n' '|'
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
[ "$status" = 255 ] || fail "size limit: status $status"
[[ $console == *$'\n;\n\nCreated .rom file \n\nproblem writing .ROM file' ]] ||
  fail "size limit: console ends '$(tail_of "$console")'"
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
    [ "$status" = 255 ] || fail "full file system: status $status"
    [[ $console == *$'\n;\n\nCreated .rom file \n\nproblem writing .ROM file' ]] ||
      fail "full file system: console ends '$(tail_of "$console")'"
    ! grep -q prog.rom listing || fail "full file system: prog.rom left"
  fi
else
  echo "skipped: full file system (needs root and mount namespaces)"
fi

# -- Two runs on one ROM: the later to finish leaves its own ROM, whole.
fresh two-runs
printf ': main FOO DUP ;\n' > prog.zsf
expected=$(reference_rom two-runs | od -c)
mkfifo keys
"$zarn" prog < keys > console &
pid=$!
exec 3> keys  # holds the pause open: no key, no end of input
for _ in $(seq 1 200); do
  grep -q 'Press any key to continue' console && break
  sleep 0.05
done
grep -q 'Press any key to continue' console || fail "two runs: the first never paused"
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
  [ "$status" = 255 ] || fail "failed close: status $status"
  [[ $console == *$'\n;\n\nCreated .rom file \n\nproblem writing .ROM file' ]] ||
    fail "failed close: console ends '$(tail_of "$console")'"
  [ ! -e prog.rom ] || fail "failed close: prog.rom left"
fi

finish "no host fault loses a file or leaves a wrong ROM"
