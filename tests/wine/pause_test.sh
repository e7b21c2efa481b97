#!/usr/bin/env bash
# The keystroke pause at a console under Wine: zarn.exe runs in a tmux pane,
# the screen is read with capture-pane and keys are sent with send-keys.
# Three unknown words make three pauses; an arrow key and a function key
# (each several bytes on the terminal, one key to the console) must each end
# exactly one pause, and no key may be echoed.
#
# usage: pause_test.sh ZARN_EXE LINUX_ZARN SCRATCH_DIR  (WINEPREFIX set)
set -euo pipefail
exe=$1 linux=$2 scratch=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$scratch/pause
sock=$scratch/tmux.sock
rm -rf "$work" && mkdir -p "$work"
cp "$here/examples/ZARN.HED" "$work/"
printf 'FOO BAR BAZ\n: main DUP ;\n' >"$work/three.zsf"

tmux -S "$sock" -f /dev/null new-session -d -x 100 -y 30 -s pause \
  "cd '$work' && env -u DISPLAY WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all \
   wine '$exe' three; echo \$? >status"
tmux -S "$sock" set-option -t pause remain-on-exit on >/dev/null
trap 'tmux -S "$sock" kill-server 2>/dev/null || true' EXIT

screen() { tmux -S "$sock" capture-pane -p -t pause; }
fail() {
  echo "FAIL pause test: $1"
  echo "--- screen"
  screen
  exit 1
}
# Waits up to 60 s until the screen shows the text.
await() {
  for _ in $(seq 600); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "\"$1\" never shown"
}
# The run must still be waiting: the text has not come after a pause.
still_waiting() {
  sleep 1
  ! screen | grep -qF -- "$1" || fail "\"$1\" shown before a key was pressed"
  [ ! -e "$work/status" ] || fail "the run ended before a key was pressed"
}

await 'FOO  <--What?'
await 'Press any key to continue'
still_waiting 'BAR  <--What?'
tmux -S "$sock" send-keys -t pause Up
await 'BAR  <--What?'
still_waiting 'BAZ  <--What?'
tmux -S "$sock" send-keys -t pause F5
await 'BAZ  <--What?'
still_waiting 'Created .rom file'
tmux -S "$sock" send-keys -t pause q
await 'Created .rom file'
for _ in $(seq 100); do [ -e "$work/status" ] && break; sleep 0.1; done
[ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "exit status is not 0"
! screen | grep -q q || fail "the key q was echoed"

mkdir "$work/linux"
cp "$work/ZARN.HED" "$work/three.zsf" "$work/linux/"
(cd "$work/linux" && "$linux" three </dev/null >/dev/null)
cmp "$work/three.rom" "$work/linux/three.rom" ||
  fail "three.rom differs from the Linux build's"
echo "pause test passed"
