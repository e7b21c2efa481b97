#!/usr/bin/env bash
# zarn-sim --debug going back: a table of sessions that end with a reverse
# command, each held to a forward run that breaks at the cell where it
# stopped and continues to the same cycle: the same stop and the same
# stacks. Then the exact texts: at the start, inputs given on the way
# replayed, outputs again, the exit status of a run that faulted.
# Usage: debug_reverse_test.sh <zarn-sim> <examples/ZARN.HED>; zarn lies
# beside zarn-sim. ZARN_SIM_RUNNER, when set, runs zarn-sim (wine).
set -uo pipefail
sim=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
header=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
here=$(cd "$(dirname "$0")" && pwd)
runner=${ZARN_SIM_RUNNER:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$header" "$work/ZARN.HED"
cp "$here"/debug/buttons.zsf "$here"/debug/buttons.stim "$here"/debug/nested.zsf "$work/"
cd "$work" || exit 1
printf '0 0001\n30 0010\n' >press.stim
"$(dirname "$sim")/zarn" buttons </dev/null >/dev/null
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# same_stop <commands> <args...>: the last of the commands goes back; its
# stop and the stacks there are those of the forward run.
same_stop() {
  local commands=$1
  shift
  printf "$commands\nstack\n" | $runner "$sim" --debug "$@" 2>/dev/null | tr -d '\r' >back.out
  tail -n 4 back.out >back.tail
  local stop cycle cell
  stop=$(head -n 1 back.tail)
  if [[ ! $stop =~ ^stopped\ at\ cycle\ ([0-9]+),\ cell\ ([0-9a-f]+) ]]; then
    fail "$* after '$commands': no stop: $stop"
    return
  fi
  cycle=${BASH_REMATCH[1]} cell=${BASH_REMATCH[2]}
  if [ "$cycle" = 0 ]; then
    { echo "$stop"; printf 'stack\n' | $runner "$sim" --debug "$@" 2>/dev/null; } | tr -d '\r' >fwd.tail
  else
    { echo "break *$cell"; for _ in $(seq 40); do printf 'continue\nstack\n'; done; } |
      $runner "$sim" --debug "$@" 2>/dev/null | tr -d '\r' | grep -x -F -A3 "$stop" | head -n 4 >fwd.tail
  fi
  # A cell that the run passes too often to break at each time: the run
  # that stops at the cycle by running out of cycles there.
  if [ ! -s fwd.tail ]; then
    { echo "$stop"; printf 'continue\nstack\n' | $runner "$sim" --debug "$@" --max-cycles "$cycle" 2>/dev/null |
      tr -d '\r' | tail -n 3; } >fwd.tail
  fi
  if ! cmp -s back.tail fwd.tail; then
    fail "$* after '$commands': not the forward run's stop"
    diff fwd.tail back.tail >&2
  fi
}

# Into and out of calls, over the calls of a loop, breakpoints met on the
# way back, from the fault and from the halt.
same_stop 'break inner\nc\nc\nc\nreverse-finish' nested
same_stop 'break inner\nc\nc\nc\nreverse-finish\nreverse-finish' nested
same_stop 'break inner\nc\nc\nc\nrn\nrn' nested
same_stop 'c\nrs' nested
same_stop 'c\nrs\nrs\nrs\nrs' nested
same_stop 'c\nrn\nrn\nrn' nested
same_stop 'c\nreverse-next\nreverse-next\nreverse-next\nreverse-next\nreverse-next' nested
same_stop 'c\nreverse-finish' nested
same_stop 'break outer\nc\nc\nc\nc\nc\nc\nrc' nested
same_stop 'break outer\nc\nc\nc\nc\nc\nc\nrc\nreverse-continue\nrc' nested
same_stop 'break inner\nc\nc\nc\nfinish\nnext\nrn' nested
same_stop 'break inner\nc\ndelete 1\nc\nrc' nested
same_stop 'c\nrc' --stimuli press.stim buttons
same_stop 'break put\nc\nc\nc\nc\nrc\nrc' --stimuli press.stim buttons
same_stop 'break double\nc\nc\nreverse-finish' --stimuli press.stim buttons
# A wait on an input that never comes, to the time-out past two
# checkpoints and back; the cycles either side of a checkpoint.
same_stop 'break 8\nc\nc\nrc' --max-cycles 2100000 buttons
same_stop 'c\nrn' --max-cycles 2100000 buttons
same_stop 'c\nrs\nrs' --max-cycles 524289 buttons
same_stop 'c\nrs\nrs\nrs' --max-cycles 524289 buttons
# No source lines: reverse-next goes back an instruction or a call.
same_stop 'break *e\nc\nrn' --stimuli press.stim --rom buttons.rom
same_stop 'c\nrn\nrn\nrn' --stimuli press.stim --rom buttons.rom

# expect <status> <stdout> <commands> <args...>
expect() {
  local status=$1 out=$2 commands=$3
  shift 3
  local got=0
  # From a file: a pipe's printf can die of SIGPIPE, which pipefail reports.
  printf "$commands" >commands.in
  $runner "$sim" "$@" <commands.in >got.out 2>/dev/null || got=$?
  if [ "$got" != "$status" ] || [ "$(tr -d '\r' <got.out)" != "$(printf "$out")" ]; then
    fail "zarn-sim $* after '$commands': status $got"
    diff <(printf "$out") <(tr -d '\r' <got.out) >&2
  fi
}

# At the start there is nothing to go back to; the short forms.
expect 0 'the run is at its start\nthe run is at its start\nthe run is at its start\nthe run is at its start\n' \
  'rs\nrn\nreverse-finish\nrc\n' --debug buttons
expect 0 'reverse-step takes no argument\n' 'rs 2\n' --debug buttons
# An input given on the way is part of the run: back before it and on
# again, the same values and the same halt.
expect 0 'breakpoint 1 at cell e (buttons.zsf:8:3 waitB1)\n2\nstopped at cycle 10, cell e (buttons.zsf:8:3 waitB1)\n4\n14\nzarn-sim: halted after 28 cycles\nstopped at cycle 10, cell e (buttons.zsf:8:3 waitB1)\n4\n14\nzarn-sim: halted after 28 cycles\nstopped at cycle 10, cell e (buttons.zsf:8:3 waitB1)\nstopped at cycle 0, cell 0\n2\nstopped at cycle 10, cell e (buttons.zsf:8:3 waitB1)\n' \
  'break *e\nc\ninput 0010\nc\nrc\nc\nrc\nrc\nc\n' --debug --stimuli buttons.stim buttons
# Given back in time, an input sends the run a new way from there: the
# button held from the start, then let go a cycle before the end.
expect 1 'breakpoint 1 at cell e (buttons.zsf:8:3 waitB1)\n4\nzarn-sim: no halt within 40 cycles; next cell c (buttons.zsf:8) (JB1HI); depths 0 0, T -, N -, R -\nstopped at cycle 39, cell c (buttons.zsf:8:3 waitB1)\nzarn-sim: no halt within 40 cycles; next cell e (buttons.zsf:8) (JB1LO); depths 0 0, T -, N -, R -\n' \
  'input 0010\nbreak *e\nc\nrs\ninput 0000\nc\n' --debug --max-cycles 40 buttons
# The bytes that the serial port receives are inputs of the run too: back
# from the end past the checkpoint of cycle 524288 and on again, and back
# to the start and on, the same bytes at the same cycles.
printf ': main KEY OUT KEY OUT ;\n' >keys.zsf
printf '3 41\n600000 42\n' >keys.ser
expect 0 '65\n66\nzarn-sim: halted after 603967 cycles\nstopped at cycle 603966, cell 6 (keys.zsf:1:24 ;)\nstopped at cycle 603965, cell 5 (keys.zsf:1:20 OUT)\npc 5 (keys.zsf:1:20 OUT)\ndata: 0042 (depth 1)\nreturn: (depth 0)\n66\nzarn-sim: halted after 603967 cycles\nstopped at cycle 0, cell 0\n65\n66\nzarn-sim: halted after 603967 cycles\n' \
  'c\nrs\nrs\nstack\nc\nrc\nc\n' --debug --serial-at keys.ser keys
# A run that faulted ends the session with status 1, though it went back.
expect 1 '1\n2\n3\n4\n5\n6\n7\n8\nzarn-sim: data stack underflow at cell 19 (nested.zsf:10) (DROP); depths 0 0, T -, N -, R -\nstopped at cycle 64, cell 19 (nested.zsf:10:8 DROP)\n' \
  'c\nrs\n' --debug nested

if [ "$failures" -ne 0 ]; then
  echo "$failures cases failed" >&2
  exit 1
fi
echo "zarn-sim --debug: every reverse move stops where the forward run does"
