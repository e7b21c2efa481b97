#!/usr/bin/env bash
# zarn.exe for Windows: cross-built with MinGW-w64 and run under Wine on
# every golden case, at a console in a tmux pane, on links and runs that
# share a ROM, and on the demo, whose ROM must be byte for byte the Linux
# build's, which is built in build-mingw-linux; zarn.exe and zarn-check.exe
# when memory runs out; Ctrl-C while zarn-check.exe writes its listing;
# zarn-sim.exe on the examples, with the Linux zarn-sim's output.
# Needs x86_64-w64-mingw32-g++, -gcc and -objdump (g++-mingw-w64-x86-64), wine
# and wineserver (wine, wine64), python3 and tmux.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
source tests/lib.sh
jobs=$(job_count)
needs x86_64-w64-mingw32-g++ x86_64-w64-mingw32-gcc x86_64-w64-mingw32-objdump wine wineserver \
      python3 tmux

echo "-- cross-build zarn.exe"
if [ ! -f build-mingw/CMakeCache.txt ]; then
  cmake -S . -B build-mingw -DZARN_WERROR=ON -DBUILD_TESTING=OFF \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
fi
cmake --build build-mingw -j "$jobs" --target zarn zarn-check zarn-sim zarn-lsp
exe=$root/build-mingw/zarn.exe
check=$root/build-mingw/zarn-check.exe
sim=$root/build-mingw/zarn-sim.exe
lsp=$root/build-mingw/zarn-lsp.exe

# Linked statically: only DLLs that come with Windows itself.
for program in "$exe" "$check" "$sim" "$lsp"; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')
  for dll in $dlls; do
    case ${dll,,} in
      kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*) ;;
      *) echo "FAIL: $(basename "$program") needs $dll"; exit 1 ;;
    esac
  done
done

# The Linux build, for the ROMs that both must make alike.
cmake -S . -B build-mingw-linux -DBUILD_TESTING=OFF >/dev/null
cmake --build build-mingw-linux -j "$jobs" --target zarn zarn-sim
linux=$root/build-mingw-linux/zarn
linux_sim=$root/build-mingw-linux/zarn-sim

# One Wine prefix for the whole suite, headless, removed at the end.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zarn-wine.XXXXXX")
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
# Every Wine run has a time limit, and one that Wine did not start is
# tried again (tests/wine/wine_run.sh).
source tests/wine/wine_run.sh
limit_wine "$scratch/bin"
echo "-- a fresh Wine prefix"
if ! timeout 300 wineboot -i >"$scratch/wineboot.log" 2>&1; then
  cat "$scratch/wineboot.log"
  echo "FAIL: the Wine prefix could not be made"
  exit 1
fi

echo "-- every golden case under Wine"
python3 tests/wine/run_golden.py "$exe" tests/golden "$scratch/golden"

echo "-- zarn-check's golden cases under Wine (its lines end in CR LF there)"
for case in tests/golden-check/*/; do
  work=$scratch/check/$(basename "$case")
  mkdir -p "$work"
  [ -d "$case/in" ] && cp -r "$case/in/." "$work/"
  args=(prog)
  [ -f "$case/args" ] && mapfile -t args <"$case/args"
  status=0
  wine_run "$work" /dev/null "$work/stdout" "$work/stderr" "$check" "${args[@]}" || status=$?
  expected=$(cat "$case/expect/status")
  [ "$status" = "$expected" ] || { echo "FAIL: $case: status $status, not $expected"; exit 1; }
  tr -d '\r' <"$work/stderr" | cmp -s - <(cat "$case/expect/stderr" 2>/dev/null) ||
    { echo "FAIL: $case: stderr differs"; cat "$work/stderr"; exit 1; }
  # A listing has the same bytes on every system.
  for listing in "$case"/expect/*.lst; do
    [ -e "$listing" ] || continue
    cmp -s "$listing" "$work/$(basename "$listing")" ||
      { echo "FAIL: $case: $(basename "$listing") differs"; exit 1; }
  done
done
echo "zarn-check.exe reports and lists as on Linux"

# What the file layer tells of a name on Windows: a device cannot be read
# twice for the listing, and a listing that leads to the source is refused.
work=$scratch/check/file-facts
mkdir -p "$work"
cp examples/ZARN.HED "$work/"
printf ': main ;\n' >"$work/prog.zsf"
ln -s prog.zsf "$work/prog.lst"
fact_runs=(
  "NUL|zarn-check: cannot write NUL.lst: NUL.zsf is a pipe or a device, and the listing reads it twice"
  "prog|zarn-check: cannot write prog.lst: it is prog.zsf"
)
for run in "${fact_runs[@]}"; do
  name=${run%%|*} want=${run#*|}
  status=0
  wine_run "$work" /dev/null "$scratch/facts.out" "$scratch/facts.err" "$check" --listing "$name" ||
    status=$?
  got=$(cat "$scratch/facts.out" "$scratch/facts.err" | tr -d '\r')
  if [ "$status" != 2 ] || [ "$got" != "$want" ]; then
    echo "FAIL: zarn-check.exe --listing $name: status $status, '$got'"
    exit 1
  fi
done
echo "zarn-check.exe refuses a device and a listing that is the source"

echo "-- sessions of zarn-lsp.exe"
python3 tests/wine/lsp_session.py "$lsp" examples/ZARN.HED "$scratch"

echo "-- the demo's ROM is the Linux build's"
for side in windows linux; do
  mkdir "$scratch/demo-$side"
  cp examples/ZARN.HED examples/demo.zsf "$scratch/demo-$side/"
done
wine_run "$scratch/demo-windows" /dev/null "$scratch/demo.out" "$scratch/demo.err" "$exe" demo
(cd "$scratch/demo-linux" && "$linux" demo </dev/null >/dev/null)
cmp "$scratch/demo-windows/demo.rom" "$scratch/demo-linux/demo.rom"
echo "demo.rom identical"

echo "-- zarn-sim.exe runs the examples as the Linux zarn-sim does"
# Each run: a folder, the program, its options; the same lines (CR LF at
# the Windows console aside) and the same exit status on both.
hw=hw
ex=examples/hw
sim_runs=(
  "demo examples/demo.zsf --clocks"
  "demo-trace examples/demo.zsf --trace --clock 48MHz"
  "leds examples/leds.zsf --stimuli $root/$ex/stimuli/leds.stim"
  "nested $ex/programs/nested.zsf --clocks"
  "primitives $ex/programs/primitives.zsf"
  "waits $ex/programs/waits.zsf --trace --stimuli $root/$ex/stimuli/waits.stim"
  "full $ex/programs/full.zsf --clocks"
  "blink $ex/board/blink.zsf --max-cycles 100000"
)
for run in "${sim_runs[@]}"; do
  read -r folder source options <<<"$run"
  name=$(basename "$source" .zsf)
  for side in windows linux; do
    mkdir -p "$scratch/sim-$side/$folder"
    cp examples/ZARN.HED "$source" "$scratch/sim-$side/$folder/"
  done
  at=$scratch/sim-windows/$folder status=0
  # shellcheck disable=SC2086
  wine_run "$at" /dev/null "$at/out" "$at/err" "$sim" $options "$name" || status=$?
  echo "$status" >"$at/status"
  # shellcheck disable=SC2086
  (cd "$scratch/sim-linux/$folder" &&
     { status=0; "$linux_sim" $options "$name" </dev/null >out 2>err || status=$?
       echo "$status" >status; })
  for f in out err status; do
    tr -d '\r' <"$scratch/sim-windows/$folder/$f" |
      cmp -s - "$scratch/sim-linux/$folder/$f" ||
      { echo "FAIL: zarn-sim.exe $options $name: its $f differs"; exit 1; }
  done
done
echo "zarn-sim.exe writes what zarn-sim writes"

echo "-- zarn-sim.exe --debug: the scripted session gives the same transcript"
mkdir "$scratch/debug"
cp examples/ZARN.HED tests/debug/buttons.zsf tests/debug/buttons.stim "$scratch/debug/"
status=0
wine_run "$scratch/debug" tests/debug/session.cmd "$scratch/debug/out" "$scratch/debug/err" \
  "$sim" --debug --stimuli buttons.stim buttons || status=$?
echo "$status" >"$scratch/debug/status"
tr -d '\r' <"$scratch/debug/out" | cmp -s - tests/debug/session.out &&
  [ "$(cat "$scratch/debug/status")" = 0 ] && [ ! -s "$scratch/debug/err" ] ||
  { echo "FAIL: zarn-sim.exe --debug: status $(cat "$scratch/debug/status")"
    tr -d '\r' <"$scratch/debug/out" | diff tests/debug/session.out -; cat "$scratch/debug/err"
    exit 1; }
echo "the same transcript"

echo "-- zarn-sim.exe --dap: a session of the debug adapter"
python3 tests/wine/dap_session.py "$sim" examples/ZARN.HED "$scratch"

echo "-- a closed pipe on standard output ends no run"
mkdir "$scratch/pipe"
cp examples/ZARN.HED "$scratch/pipe/"
# Far more echo than the pipe holds, so writes go on after the reader left.
{
  for i in $(seq 5000); do echo "\\ line $i of a commentary longer than a pipe holds"; done
  echo ": main DUP ;"
} >"$scratch/pipe/big.zsf"
# A run that left no ROM and failed was no run (see wine_run).
for _ in 1 2 3; do
  rm -f "$scratch/pipe/big.rom"
  (cd "$scratch/pipe" && { wine "$exe" big </dev/null; echo $? >status; } | head -c 1 >/dev/null)
  if [ "$(cat "$scratch/pipe/status")" = 0 ] || [ -e "$scratch/pipe/big.rom" ]; then break; fi
done
[ "$(cat "$scratch/pipe/status")" = 0 ] || {
  echo "FAIL: exit status $(cat "$scratch/pipe/status") with a closed pipe"
  exit 1
}
mkdir "$scratch/pipe/linux"
cp "$scratch/pipe/ZARN.HED" "$scratch/pipe/big.zsf" "$scratch/pipe/linux/"
(cd "$scratch/pipe/linux" && "$linux" big </dev/null >/dev/null)
cmp "$scratch/pipe/big.rom" "$scratch/pipe/linux/big.rom"
echo "big.rom complete"

echo "-- links onto the source or header, two runs on one ROM, no standard handles"
bash tests/wine/files_test.sh "$exe" "$linux" "$scratch"

echo "-- memory that runs out, the listing's writing included"
bash tests/wine/memory_test.sh "$exe" "$check" "$scratch"

echo "-- the keystroke pause at a console"
bash tests/wine/pause_test.sh "$exe" "$linux" "$scratch"

echo "-- Ctrl-C at a console while the listing is written"
bash tests/wine/ctrl_c_test.sh "$check" "$scratch"
