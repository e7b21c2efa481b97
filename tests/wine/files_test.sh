#!/usr/bin/env bash
# The files of zarn.exe under Wine in a hostile host: a ROM path that is a
# link to the source or the header is refused and nothing is touched; two
# runs on one ROM leave the later one's ROM whole; a run started without
# any standard handle makes its ROM as usual.
#
# usage: files_test.sh ZARN_EXE LINUX_ZARN SCRATCH_DIR  (WINEPREFIX set)
set -uo pipefail
exe=$1 linux=$2 scratch=$3
here=$(cd "$(dirname "$0")" && pwd)
top=$scratch/files
rm -rf "$top" && mkdir -p "$top"
trap 'exec 3>&- 2>/dev/null' EXIT
source "$here/../lib.sh"

fresh() {
  mkdir -p "$top/$1"
  cd "$top/$1" || exit 1
  printf 'DUP D  DROP R  END\n' > ZARN.HED
}

# -- A ROM path that is a link to the source or the header.
for link in "symlink prog.zsf" "hardlink prog.zsf" "symlink ZARN.HED" "hardlink ZARN.HED"; do
  kind=${link% *}
  file=${link#* }
  fresh "$kind-$file"
  printf ': main DUP ;\n' > prog.zsf
  cp prog.zsf source.before
  cp ZARN.HED header.before
  if [ "$kind" = symlink ]; then ln -s "$file" prog.rom; else ln "$file" prog.rom; fi
  wine "$exe" prog < /dev/null > console 2>&1
  status=$?
  [ "$status" = 1 ] || fail "ROM as $link: status $status"
  [ "$(cat console)" = $'problem opening .ROM file\r' ] ||
    fail "ROM as $link: console '$(tr '\r\n' '||' < console)'"
  cmp -s prog.zsf source.before || fail "ROM as $link: the source changed"
  cmp -s ZARN.HED header.before || fail "ROM as $link: the header changed"
done

# -- Two runs on one ROM: the later to finish leaves its own ROM, whole.
fresh two-runs
printf ': main FOO DUP ;\n' > prog.zsf
mkdir reference && cp ZARN.HED prog.zsf reference/
(cd reference && "$linux" prog < /dev/null > /dev/null)
mkfifo keys
wine "$exe" prog < keys > console 2>&1 &
pid=$!
exec 3> keys  # holds the pause open: no key, no end of input
for _ in $(seq 1 600); do
  grep -q 'Press any key to continue' console && break
  sleep 0.1
done
grep -q 'Press any key to continue' console || fail "two runs: the first never paused"
mkdir other
cp ZARN.HED other/
{ printf ': main\n'; for _ in $(seq 1 600); do printf '  DUP DUP DUP DUP\n'; done
  printf ';\n'; } > other/prog.zsf
ln -s ../prog.rom other/prog.rom
(cd other && wine "$exe" prog < /dev/null > /dev/null 2>&1) || fail "two runs: the second failed"
[ "$(wc -c < prog.rom)" -gt 5000 ] || fail "two runs: the second wrote no long ROM"
exec 3>&-     # end of input ends the pause
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "two runs: status $status"
cmp -s prog.rom reference/prog.rom || fail "two runs: the ROM is not the last run's alone"

# -- No standard handles at all: the pause meets no input, the ROM is made.
fresh no-handles
printf ': main FOO DUP ;\n' > prog.zsf
mkdir reference && cp ZARN.HED prog.zsf reference/
(cd reference && "$linux" prog < /dev/null > /dev/null)
launcher=$top/no_handles.exe
x86_64-w64-mingw32-gcc -Wall -O2 -o "$launcher" "$here/no_handles.c" ||
  fail "no handles: the launcher does not build"
cp "$exe" zarn.exe
wine "$launcher" zarn.exe prog < /dev/null > launcher.out 2>&1
status=$?
[ "$status" = 0 ] || fail "no handles: status $status ($(cat launcher.out))"
cmp -s prog.rom reference/prog.rom || fail "no handles: the ROM differs"

finish "files test passed"
