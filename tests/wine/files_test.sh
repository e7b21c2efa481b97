#!/usr/bin/env bash
# The files of zarn.exe under Wine in a hostile host: a ROM path that is a
# link to the source or the header is refused and nothing is touched; a
# ROM path that is a link to another file stays a link; two runs on one ROM
# leave the later one's ROM whole, also when they run at once; a run
# started without any standard handle makes its ROM as usual; none leaves a
# file of its own.
#
# usage: files_test.sh ZARN_EXE LINUX_ZARN SCRATCH_DIR  (WINEPREFIX set)
set -uo pipefail
exe=$1 linux=$2 scratch=$3
here=$(cd "$(dirname "$0")" && pwd)
top=$scratch/files
rm -rf "$top" && mkdir -p "$top"
trap 'exec 3>&- 2>/dev/null' EXIT
source "$here/../lib.sh"
source "$here/wine_run.sh"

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
  status=0
  wine_run . /dev/null console console "$exe" prog || status=$?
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
hold_at_pause 60 wine "$exe" prog || fail "two runs: the first never paused"
mkdir other
cp ZARN.HED other/
{ printf ': main\n'; for _ in $(seq 1 600); do printf '  DUP DUP DUP DUP\n'; done
  printf ';\n'; } > other/prog.zsf
ln -s ../prog.rom other/prog.rom
wine_run other /dev/null "$top/other.out" "$top/other.out" "$exe" prog || fail "two runs: the second failed"
[ "$(wc -c < prog.rom)" -gt 5000 ] || fail "two runs: the second wrote no long ROM"
exec 3>&-     # end of input ends the pause
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "two runs: status $status"
cmp -s prog.rom reference/prog.rom || fail "two runs: the ROM is not the last run's alone"
[ -L other/prog.rom ] || fail "two runs: the link other/prog.rom is gone"
[ "$(LC_ALL=C ls -A | tr '\n' ' ')" = "ZARN.HED console keys other prog.rom prog.zsf reference " ] ||
  fail "two runs: files left: $(ls -A | tr '\n' ' ')"

# -- Runs at once with different programs on one ROM: the ROM is one run's
# own, whole, never a mix.
fresh at-once
{ printf ': main\n'; for _ in $(seq 1 700); do printf '  DUP DROP DUP DUP\n'; done
  printf ';\n'; } > prog.zsf
for header in A B; do mkdir "$header" && cp prog.zsf "$header/"; done
printf 'DUP D  DROP R  END\n' > A/ZARN.HED
printf 'DUP DUPLICATE  DROP DROPPING  END\n' > B/ZARN.HED
for header in A B; do (cd "$header" && "$linux" prog < /dev/null > /dev/null); done
mixed=0
for _ in $(seq 1 10); do
  for header in A B; do (cd "$header" && wine "$exe" ../prog < /dev/null > /dev/null 2>&1) & done
  wait
  cmp -s prog.rom A/prog.rom || cmp -s prog.rom B/prog.rom || mixed=$((mixed + 1))
done
[ "$mixed" = 0 ] || fail "runs at once: $mixed of 10 ROMs are no run's own"
[ "$(ls -A | wc -l)" = 5 ] || fail "runs at once: files left: $(ls -A | tr '\n' ' ')"

# -- No standard handles at all: the pause meets no input, the ROM is made.
fresh no-handles
printf ': main FOO DUP ;\n' > prog.zsf
mkdir reference && cp ZARN.HED prog.zsf reference/
(cd reference && "$linux" prog < /dev/null > /dev/null)
launcher=$top/no_handles.exe
x86_64-w64-mingw32-gcc -Wall -O2 -o "$launcher" "$here/no_handles.c" ||
  fail "no handles: the launcher does not build"
cp "$exe" zarn.exe
status=0
wine_run . /dev/null launcher.out launcher.out "$launcher" zarn.exe prog || status=$?
[ "$status" = 0 ] || fail "no handles: status $status ($(cat launcher.out))"
cmp -s prog.rom reference/prog.rom || fail "no handles: the ROM differs"

finish "files test passed"
