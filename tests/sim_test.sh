#!/usr/bin/env bash
# zarn-sim's command line and reports, each case its exact standard output,
# standard error and exit status: the options as zarn-ghdl takes them, the
# ROM files it refuses, a compile with problems, faults with their source
# lines, the --max-cycles boundary, the board's time, a standard output
# that cannot be written.
# Usage: sim_test.sh <zarn-sim> <examples/ZARN.HED>; zarn and zarn-check
# lie beside zarn-sim.
set -uo pipefail
sim=$1
ZARN=$(dirname "$sim")/zarn ZARN_CHECK=$(dirname "$sim")/zarn-check
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$2" "$work/ZARN.HED"
cd "$work" || exit 1
failures=0

# expect <status> <stdout> <stderr> <args...>: the texts with \n for line ends.
expect() {
  local status=$1 out=$2 err=$3
  shift 3
  local got=0
  "$sim" "$@" >out 2>err </dev/null || got=$?
  if [ "$got" != "$status" ] || [ "$(cat out)" != "$(printf "$out")" ] ||
     [ "$(cat err)" != "$(printf "$err")" ]; then
    echo "FAIL: zarn-sim $*: status $got" >&2
    echo "--- stdout:" >&2; cat out >&2
    echo "--- stderr:" >&2; cat err >&2
    failures=$((failures + 1))
  fi
}
program() { printf '%s\n' "$2" >"$1.zsf"; }

program three ': main 3 OUT ;'
expect 0 '3' 'zarn-sim: halted after 4 cycles' three
expect 0 '3' 'zarn-sim: halted after 4 cycles, 6 clocks' --clocks three.zsf
# A program that halts in N cycles passes with --max-cycles N, not N - 1.
expect 0 '3' 'zarn-sim: halted after 4 cycles' --max-cycles 4 three
expect 1 '3' 'zarn-sim: no halt within 3 cycles; next cell 5 (three.zsf:1) (HALT); depths 0 0, T -, N -, R -\nzarn-sim: to allow more, raise --max-cycles (now 3, at most 999999999)' \
  --max-cycles 3 three
expect 0 '0.005000 s  3' 'zarn-sim: halted after 4 cycles' --clock 1kHz three
expect 0 '1.000000 s  3' 'zarn-sim: halted after 4 cycles' --clock 5Hz three
# Each unit, a blank before it, and the rounding to the nearest microsecond.
expect 0 '0.002500 s  3' 'zarn-sim: halted after 4 cycles' --clock '0.002 MHz' three
expect 0 '0.005000 s  3' 'zarn-sim: halted after 4 cycles' --clock 0.000001GHz three
expect 0 '1.666667 s  3' 'zarn-sim: halted after 4 cycles' --clock 3Hz three
expect 0 '3' 'zarn-sim: halted after 4 cycles' --stacks regs three

# The command line.
usage=$("$sim" 2>&1)
[[ $usage == usage:* ]] || { echo "FAIL: no usage" >&2; failures=$((failures + 1)); }
for args in "" "--trace" "--bogus three" "three three" "--max-cycles" \
            "--stacks disk three" "--rom three.rom three" "--rom a.rom --rom b.rom"; do
  # shellcheck disable=SC2086
  expect 2 '' "$usage" $args
done
expect 2 '' 'zarn-sim: --max-cycles wants a number from 1 to 999999999' --max-cycles 0 three
expect 2 '' 'zarn-sim: --max-cycles wants a number from 1 to 999999999' --max-cycles 1000000000 three
expect 2 '' 'zarn-sim: --clock wants a frequency such as 48MHz' --clock 48 three
expect 2 '' 'zarn-sim: --clock wants a frequency such as 48MHz' --clock 0MHz three
expect 2 '' 'zarn-sim: --clock wants a frequency from 1Hz' --clock 0.999999Hz three
expect 1 '' 'zarn-sim: cannot read the stimuli file none.stim' --stimuli none.stim three
expect 1 '' 'zarn-sim: cannot open nothing.zsf: No such file or directory' nothing

# Stimuli: a cycle, a blank, four bits; blanks and a comment after them.
program inputs ': main IN OUT IN OUT IN OUT ;'
printf '# cycle bits\n\n 0 0001\n3\t0010  # later\n5 1111\r\n' >good.stim
expect 0 '1\n2\n15' 'zarn-sim: halted after 8 cycles' --stimuli good.stim inputs
# Two lines of one cycle: the later holds. The largest cycle is VHDL's
# largest natural.
printf '0 0001\n0 0100\n2147483647 0010\n' >edges.stim
expect 0 '4\n4\n4' 'zarn-sim: halted after 8 cycles' --stimuli edges.stim inputs
for line in '2 00001' '2 1' '01_01' 'x 0001' '2 0001x' '2 0001#' '2 0001 x' '2147483648 0001'; do
  printf '0 0000\n%s\n' "$line" >bad.stim
  expect 1 '' 'zarn-sim: bad line 2 in bad.stim: want a cycle from 0 to 2147483647, not below the one before, and four bits' \
    --stimuli bad.stim inputs
done
printf '5 0001\n4 0001\n' >down.stim
expect 1 '' 'zarn-sim: bad line 2 in down.stim: want a cycle from 0 to 2147483647, not below the one before, and four bits' \
  --stimuli down.stim inputs

# A compile with an error runs nothing; one with a warning runs.
program wrong ': main 3 OUTT ;'
expect 1 '' "wrong.zsf:1:10: error: unknown word 'OUTT'; nothing compiled for it\n1 error" wrong
program warned ': main 1 OUT ; : later 2 OUT ;'
"$sim" warned >/dev/null 2>warned.err
grep -q '^1 warning$' warned.err && [ "$(tail -n 1 warned.err)" != "1 warning" ] ||
  { echo "FAIL: the warning is not shown before the run" >&2; failures=$((failures + 1)); }

# Faults, each naming its source line.
program under ': main
  DROP ;'
expect 1 '' 'zarn-sim: data stack underflow at cell 2 (under.zsf:2) (DROP); depths 0 0, T -, N -, R -' under
program deep ': deep deep ;
: main deep ;'
expect 1 '' 'zarn-sim: return stack overflow at cell 2 (deep.zsf:1) (CALL X"0002"); depths 0 32, T -, N -, R 0004' deep
program far ': far 60000 >R ;
: main far ;'
expect 1 '' 'zarn-sim: cell ea60 is outside the ROM, after cell 5 (far.zsf:1) (RET); depths 0 2, T -, N -, R ea60' far
# The trace shows a fault in the first clock of a word with an operand's code.
grep -v '^END$' ZARN.HED >odd.hed
printf 'BAD X"0018"\nEND\n' >>odd.hed
mkdir odd && cp odd.hed odd/ZARN.HED && printf ': main BAD ;\n' >odd/odd.zsf
(cd odd && expect 1 '   cycle    clock  cell  instruction      depths  T     N     R\n       0        0     0  JMP X"0002"      0  0  -     -     -\n       1        2     2  X"0018"          0  0  -     -     -' \
  'zarn-sim: unknown instruction X"0018" at cell 2 (odd.zsf:1); depths 0 0, T -, N -, R -' --trace odd)

# ROM files: as zarn writes them, in any letter case; others refused.
printf 'type rom_array is array (NATURAL range <>)  of STD_LOGIC_VECTOR (15 downto 0);\r\nconstant rom: rom_array := (\r\n\tjmp, \t\t--0\r\n\tX"0002", \t\t--1\r\n\tlit, \t\t--2\r\n\tx"00FF", \t\t--3\r\n\toutp, \t\t--4\r\n\tX"0000" \t\t--5\r\n\t);\r\n' >lower.rom
expect 0 '255' 'zarn-sim: halted after 4 cycles' --rom lower.rom
sed 's/outp/FOO/' lower.rom >foo.rom
expect 1 '' "zarn-sim: foo.rom: cell 4 holds 'FOO', which the reference processor does not define" --rom foo.rom
head -n 4 lower.rom >cut.rom
expect 1 '' 'zarn-sim: cut.rom: line 5 is not a line of a ROM that zarn writes' --rom cut.rom
sed 's/--3/--9/' lower.rom >numbered.rom
expect 1 '' 'zarn-sim: numbered.rom: line 6 is not a line of a ROM that zarn writes' --rom numbered.rom
printf 'type rom_array is array' >noend.rom
expect 1 '' 'zarn-sim: noend.rom: line 2 is not a line of a ROM that zarn writes' --rom noend.rom
expect 1 '' 'zarn-sim: cannot open none.rom: No such file or directory' --rom none.rom
# A listing beside the ROM names the source lines when its cells are the ROM's.
cp under.zsf listed.zsf
"$ZARN" listed </dev/null >/dev/null && "$ZARN_CHECK" --listing listed
expect 1 '' 'zarn-sim: data stack underflow at cell 2 (listed.zsf:2) (DROP); depths 0 0, T -, N -, R -' --rom listed.rom
# A listing whose cell address or line number is no number names none.
cp listed.lst good.lst
# So does one that lacks the ROM's last cell.
for edit in 's/^ *2  DROP$/          g  DROP/' 's/^2 /99999999999999999999999 /' \
            '/^ *3  X"0000"/d'; do
  sed "$edit" good.lst >listed.lst
  cmp -s listed.lst good.lst && { echo "FAIL: '$edit' changed nothing" >&2; failures=$((failures + 1)); }
  expect 1 '' 'zarn-sim: data stack underflow at cell 2 (DROP); depths 0 0, T -, N -, R -' --rom listed.rom
done
cp three.zsf listed.zsf && "$ZARN_CHECK" --listing listed
expect 1 '' 'zarn-sim: data stack underflow at cell 2 (DROP); depths 0 0, T -, N -, R -' --rom listed.rom

# Standard output that cannot be written fails the run after its report;
# one interrupted write is made again. A VCD through a link to a file not
# yet there makes that file.
got=0
"$sim" three >/dev/full 2>err </dev/null || got=$?
[ "$got" = 1 ] && [ "$(cat err)" = $'zarn-sim: halted after 4 cycles\nzarn-sim: cannot write the output: No space left on device' ] ||
  { echo "FAIL: a full standard output: status $got, '$(cat err)'" >&2; failures=$((failures + 1)); }
if strace -qq -o /dev/null true 2>/dev/null; then
  got=0
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    strace -qq -o /dev/null -e trace=write -e inject=write:error=EINTR:when=1 "$sim" three \
    >out 2>err </dev/null || got=$?
  [ "$got" = 0 ] && [ "$(cat out)" = 3 ] ||
    { echo "FAIL: an interrupted write: status $got, '$(cat out)'" >&2; failures=$((failures + 1)); }
fi
ln -s later.vcd linked.vcd
got=0
timeout 10 "$sim" --vcd linked.vcd three >/dev/null 2>&1 </dev/null || got=$?
[ "$got" = 0 ] && [ -L linked.vcd ] && grep -q '^\$enddefinitions' later.vcd ||
  { echo "FAIL: a VCD through a dangling link: status $got" >&2; failures=$((failures + 1)); }

# Memory that runs out: its own message and status 1, and no VCD file. (A
# sanitizer's build needs more address space than the limit leaves.)
if ! grep -aq __asan "$sim"; then
  { yes BEGIN | head -n 1000000; printf ': main DUP ;\n'; } >big.zsf
  got=0
  (ulimit -v 50000 && exec "$sim" --vcd big.vcd big >out 2>err </dev/null) || got=$?
  if [ "$got" != 1 ] || [ "$(cat err)" != "zarn-sim: out of memory" ] || [ -e big.vcd ]; then
    echo "FAIL: out of memory: status $got, '$(head -c 200 err)'" >&2
    failures=$((failures + 1))
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures cases failed" >&2
  exit 1
fi
echo "zarn-sim: every case as expected"
