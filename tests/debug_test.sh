#!/usr/bin/env bash
# zarn-sim --debug, run from scripts: the session of tests/debug (stops at a
# line, a definition and an address, steps into and over calls, shows the
# stacks, sets the inputs, runs to the halt, and the wrong commands), a ROM
# without and with its listing, the end of a run that times out or faults,
# and the options that do not go with --debug. Each case is its exact
# standard output, standard error and exit status.
# Usage: debug_test.sh <zarn-sim> <examples/ZARN.HED>; zarn and zarn-check
# lie beside zarn-sim. ZARN_SIM_RUNNER, when set, runs zarn-sim (wine).
set -uo pipefail
sim=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
header=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
here=$(cd "$(dirname "$0")" && pwd)
ZARN=$(dirname "$sim")/zarn ZARN_CHECK=$(dirname "$sim")/zarn-check
runner=${ZARN_SIM_RUNNER:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$header" "$work/ZARN.HED"
cp "$here"/debug/buttons.zsf "$here"/debug/buttons.stim "$work/"
cd "$work" || exit 1
failures=0

# expect <status> <stdout file or text> <stderr text> <commands> <args...>
expect() {
  local status=$1 out=$2 err=$3 commands=$4
  shift 4
  local got=0
  [ -f "$out" ] || { printf "$out" >want.out; out=want.out; }
  # From a file, not a pipe: a session that ends before it has read every
  # command would otherwise kill printf with SIGPIPE, which pipefail reports.
  printf "$commands" >commands.in
  $runner "$sim" "$@" <commands.in >got.out 2>got.err || got=$?
  tr -d '\r' <got.out >got.lf
  if [ "$got" != "$status" ] || ! cmp -s got.lf "$out" ||
     [ "$(tr -d '\r' <got.err)" != "$(printf "$err")" ]; then
    echo "FAIL: zarn-sim $*: status $got" >&2
    diff "$out" got.lf >&2
    echo "--- stderr:" >&2; cat got.err >&2
    failures=$((failures + 1))
  fi
}

expect 0 "$here/debug/session.out" '' "$(cat "$here/debug/session.cmd")" \
  --debug --stimuli buttons.stim buttons

# The data memory and the serial port: x shows words of the memory, serial
# the port; the bytes received are the run's inputs, at their cycles, and
# each byte sent is a line; addresses and counts outside the memory.
printf ': main\n  KEY DUP 1 + EMIT 16 !\n  7 17 ! ;\n' >mem.zsf
printf '5 41 42\n' >mem.ser
expect 0 'breakpoint 1 at cell 4 (mem.zsf:2:11 1)\nstopped at cycle 3971, cell 4 (mem.zsf:2:11 1)\nreceived: 1 of 2 bytes, 1 more on the line, 0 lost to a full buffer\nbuffer: empty\nsent: 0 bytes; transmitter free\nsent 42 '"'B'"'\nzarn-sim: halted after 3980 cycles\n000f: 0000 0041 0007 0000\nreceived: 1 of 2 bytes, 1 more on the line, 0 lost to a full buffer\nbuffer: empty\nsent: 1 byte; transmitter busy to clock 8146\nno address 256 in the data memory of 256 words\nno count 2 of words from 0xff in the data memory of 256 words\nx wants an address of the data memory and a count, such as x 0x10 4\nx takes one or two arguments\n' '' \
  'break *4\ncontinue\nserial\ncontinue\nx 15 4\nserial\nx 256\nx 0xff 2\nx\nx 1 2 3\n' --debug --serial-at mem.ser mem

# The end of the input is quit, also in the middle of a line; quit stops
# the session where it stands.
expect 0 'stopped at cycle 1, cell 9 (buttons.zsf:7:3 IN)\nstopped at cycle 2, cell a (buttons.zsf:7:6 put)\n' '' \
  'step\nstep' --debug buttons
expect 0 '' '' 'quit\nstep\n' --debug buttons
# Commands with a wrong argument, each one line, and the session goes on;
# *18 is the cell just past the ROM.
expect 0 'input wants four bits, such as 0101\nbreak wants a line, FILE:LINE, *CELL or a word\nstep takes no argument\nno cell for *zz\nno cell for *ffff\nno cell for *18\nbreak takes one argument\nno breakpoint x\nstopped at cycle 1, cell 9 (buttons.zsf:7:3 IN)\n' '' \
  'input 012\nbreak\nstep 3\nbreak *zz\nbreak *ffff\nbreak *18\nbreak *5 x\ndelete x\n\n  s  \n' --debug buttons
# An input command before the first step holds against the stimuli of
# cycle 0 (the first value is 2 x 6, not 2 x 1); the newest breakpoint
# can be deleted.
expect 1 'breakpoint 1 at cell 7 (buttons.zsf:5:3 OUT)\n12\nzarn-sim: no halt within 20 cycles; next cell c (buttons.zsf:8) (JB1HI); depths 0 0, T -, N -, R -\n' '' \
  'input 0110\nbreak *7\ndelete 1\ncontinue\n' --debug --max-cycles 20 --stimuli buttons.stim buttons
# finish stops at a breakpoint in the definition it finishes (put's OUT),
# after the call it steps over.
expect 0 'breakpoint 1 at cell 5 (buttons.zsf:4:18 double)\nbreakpoint 2 at cell 7 (buttons.zsf:5:3 OUT)\nstopped at cycle 3, cell 5 (buttons.zsf:4:18 double)\nstopped at cycle 7, cell 7 (buttons.zsf:5:3 OUT)\n' '' \
  'break *5\nbreak *7\ncontinue\nfinish\n' --debug buttons
# next over a recursive call comes back to the cell after it at the depth
# it left from, not at the deeper returns to that cell: from the call of
# down 1 it stops in main, after the RET of down 2.
printf ': down  ( n -- n )  DUP IF 1 -\n  down THEN ;\n: main  2 down OUT ;\n' >rec.zsf
expect 0 'breakpoint 1 at cell 8 (rec.zsf:2:3 down)\nstopped at cycle 7, cell 8 (rec.zsf:2:3 down)\nstopped at cycle 18, cell f (rec.zsf:3:16 OUT)\n' '' \
  'break 2\ncontinue\ndelete\nnext\n' --debug rec
# A word of the source and a command's text are shown escaped: no byte of
# theirs acts on the terminal.
printf ': a\033[2J 1 OUT ;\n: main a\033[2J ;\n' >escape.zsf
expect 0 'stopped at cycle 1, cell 6 (escape.zsf:2:8 a\\x1b[2J)\nunknown command x\\x01\\x1b[H; the commands: break, delete, step, next, finish, continue, stack, x, serial, input, quit\nno cell for \\x1b\n' '' \
  'step\nx\001\033[H\nbreak \033\n' --debug escape
# A run that times out or faults ends the session's run with exit status 1.
expect 1 'stopped at cycle 1, cell 9 (buttons.zsf:7:3 IN)\n0\nzarn-sim: no halt within 20 cycles; next cell e (buttons.zsf:8) (JB1LO); depths 0 0, T -, N -, R -\n' '' \
  'step\ncontinue\n' --debug --max-cycles 20 buttons
printf ': main DROP ;\n' >under.zsf
expect 1 'stopped at cycle 1, cell 2 (under.zsf:1:8 DROP)\nzarn-sim: data stack underflow at cell 2 (under.zsf:1) (DROP); depths 0 0, T -, N -, R -\nthe run has ended\npc 2 (under.zsf:1:8 DROP)\ndata: (depth 0)\nreturn: (depth 0)\n' '' \
  'next\nnext\nnext\nstack\n' --debug under

# A ROM: breakpoints by address; its source lines only from a listing
# beside it that matches it.
"$ZARN" buttons </dev/null >/dev/null
rom_commands='break 9\nbreak put\nbreak *a\ncontinue\nnext\n'
expect 0 'no cell for 9\nno cell for put; with --rom, break takes *CELL\nbreakpoint 1 at cell a\nstopped at cycle 2, cell a\n2\nstopped at cycle 9, cell c\n' '' \
  "$rom_commands" --debug --stimuli buttons.stim --rom buttons.rom
"$ZARN_CHECK" --listing buttons 2>/dev/null
expect 0 'breakpoint 1 at cell 10 (buttons.zsf:9)\nno cell for put; with --rom, break takes *CELL\nbreakpoint 2 at cell a (buttons.zsf:7)\nstopped at cycle 2, cell a (buttons.zsf:7)\n2\nstopped at cycle 9, cell c (buttons.zsf:8)\n' '' \
  "$rom_commands" --debug --stimuli buttons.stim --rom buttons.rom

# Options that do not go with a session.
for options in "--trace" "--vcd w.vcd"; do
  # shellcheck disable=SC2086
  expect 2 '' 'zarn-sim: --debug goes with neither --trace nor --vcd' '' --debug $options buttons
done
# Output values with their times, as in a plain run, and the clocks.
expect 0 'breakpoint 1 at cell e (buttons.zsf:8:3 waitB1)\n0.000011 s  2\nstopped at cycle 10, cell e (buttons.zsf:8:3 waitB1)\n0.000025 s  4\n0.000036 s  14\nzarn-sim: halted after 28 cycles, 38 clocks\n' '' \
  'break *e\ncontinue\ninput 0010\ncontinue\n' --debug --clock 1MHz --clocks --stimuli buttons.stim buttons

# The manual page's session of the demo, its commands from its prompts.
cp "$(dirname "$header")/demo.zsf" .
sed -n '/^\$ zarn-sim \\-\\-debug demo$/,/^\.fi$/p' "$here/../zarn-sim.1" | sed '1d;$d' >page
grep '^(zarn-sim) ' page | sed 's/^(zarn-sim) //' >page.cmd
grep -v '^(zarn-sim) ' page >page.out
[ -s page.out ] || { echo "FAIL: no session in zarn-sim.1" >&2; failures=$((failures + 1)); }
expect 0 page.out '' "$(cat page.cmd)" --debug demo

if [ "$failures" -ne 0 ]; then
  echo "$failures cases failed" >&2
  exit 1
fi
echo "zarn-sim --debug: every session as expected"
