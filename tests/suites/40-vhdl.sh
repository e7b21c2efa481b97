#!/usr/bin/env bash
# The ROM in a VHDL toolchain. GHDL analyses the ROM of every golden case
# whose names the reference processor defines, and must reject broken
# fragments; compiled programs run on the reference processor and must write
# their expected output and halt, and faulty runs must fail, naming the
# source line of the cell when the program's listing lies beside it.
# Needs ghdl; the synthesis part needs yosys.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/lib.sh
needs ghdl

build_tools
hw=hw
ex=examples/hw
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Analyses a ROM fragment as the package zarn_rom; the log is left in $tmp.
analyse() {
  local dir
  dir=$(mktemp -d "$tmp/analyse.XXXX")
  "$hw/rom-package" "$1" >"$dir/zarn_rom.vhd"
  ghdl -a --std=08 --workdir="$dir" "$hw/zarn_isa.vhd" "$dir/zarn_rom.vhd" \
    >"$tmp/analyse.log" 2>&1
}

# The instruction names that the package defines, and those that a ROM
# uses: every cell that is not a number cell. VHDL ignores letter case.
sed -nE 's/^ *constant +([A-Za-z0-9_]+) *: *word *:.*/\1/p' "$hw/zarn_isa.vhd" |
  tr '[:upper:]' '[:lower:]' | sort -u >"$tmp/defined"
rom_names() {
  tr -d '\r' <"$1" | sed -nE 's/^\t(.*[^,]),? \t\t--[0-9a-f]+$/\1/p' |
    grep -vE '^X"[0-9a-fA-F]{4}"$' | tr '[:upper:]' '[:lower:]' | sort -u || true
}

echo "-- golden ROMs analysed by GHDL"
analysed=""
for rom in tests/golden/*/expect/*.rom; do
  case_name=$(basename "$(dirname "$(dirname "$rom")")")
  unknown=$(rom_names "$rom" | comm -23 - "$tmp/defined" | tr '\n' ' ')
  if [ -n "$unknown" ]; then
    echo "not for this processor: $case_name (uses $unknown)"
  elif analyse "$rom"; then
    analysed+=" $case_name"
  else
    cat "$tmp/analyse.log" >&2
    fail "GHDL rejects the ROM of golden case $case_name"
  fi
done
echo "analysed:$analysed"
case " $analysed " in
  *" demo "*) ;;
  *) fail "the demo's golden ROM was not analysed" ;;
esac

echo "-- broken fragments rejected by GHDL"
good=tests/golden/demo/expect/demo.rom
while IFS='|' read -r what edit; do
  sed -E "$edit" "$good" >"$tmp/broken.rom"
  if cmp -s "$good" "$tmp/broken.rom"; then
    fail "broken fragment '$what': the edit changed nothing"
  elif analyse "$tmp/broken.rom"; then
    fail "GHDL accepts a fragment with $what"
  fi
done <<'EOF'
an undefined name|s/^\tTOR,/\tTORR,/
a missing comma|0,/^\tLIT, /s//\tLIT /
a cell of twelve bits|s/X"0015"/X"015"/
no closing line|/^\t\);/d
EOF

echo "-- programs on the reference processor"
# Runs one program, with the stacks in RAM and in flip-flops; its output
# must equal expected/<name>.out and it must halt. A stimuli file of the
# same name drives the inputs, stimuli/<name>.serial gives the bytes that
# the serial port receives, and the bytes it sends must equal
# expected/<name>.serial (none when there is no such file).
run_program() {
  local src=$1 name stacks
  name=$(basename "$src" .zsf)
  local expected=$ex/expected/$name.out stim=$ex/stimuli/$name.stim
  local serial_in=$ex/stimuli/$name.serial serial_want=$ex/expected/$name.serial
  local args=(--serial-out "$tmp/sent")
  [ -e "$stim" ] && args+=(--stimuli "$stim")
  [ -e "$serial_in" ] && args+=(--serial-in "$serial_in")
  [ -e "$serial_want" ] || serial_want=/dev/null
  if [ ! -e "$expected" ]; then
    fail "$src has no expected output $expected"
    return
  fi
  for stacks in ram regs; do
    if ! "$hw/zarn-ghdl" --stacks "$stacks" "${args[@]}" "$src" >"$tmp/out" \
         2>"$tmp/err"; then
      cat "$tmp/err" >&2
      fail "$src did not halt cleanly (stacks in $stacks)"
    elif ! diff "$expected" "$tmp/out" >"$tmp/diff"; then
      cat "$tmp/diff" >&2
      fail "$src wrote other values than $expected (stacks in $stacks)"
    elif ! cmp "$serial_want" "$tmp/sent" >&2; then
      fail "$src sent other bytes than $serial_want (stacks in $stacks)"
    else
      echo "ok: $src, stacks in $stacks ($(tr '\n' ' ' <"$tmp/out"))"
    fi
  done
}
[ "$(tr '\n' ' ' <"$ex/expected/demo.out")" = "1 0 1 0 1 0 1 " ] ||
  fail "the demo's expected output is not 1 0 1 0 1 0 1"
for src in examples/*.zsf "$ex"/programs/*.zsf; do
  run_program "$src"
done

echo "-- cycles, clocks and the inputs"
# The demo runs 57 instructions, 34 of them with an operand: 91 clocks.
"$hw/zarn-ghdl" --clocks examples/demo >/dev/null 2>"$tmp/err" || true
grep -qx 'zarn-ghdl: halted after 57 cycles, 91 clocks' "$tmp/err" ||
  fail "the demo does not close with 57 cycles, 91 clocks: $(cat "$tmp/err")"
"$hw/zarn-ghdl" examples/demo >/dev/null 2>"$tmp/err" || true
grep -qx 'zarn-ghdl: halted after 57 cycles' "$tmp/err" ||
  fail "without --clocks the demo does not close on 57 cycles: $(cat "$tmp/err")"
"$hw/zarn-ghdl" --max-cycles 57 examples/demo >/dev/null 2>&1 ||
  fail "the demo does not halt within 57 cycles"
# Instruction 3 is the second IN: a change at cycle 3 is the first that it
# sees, one at cycle 4 comes too late for it.
printf ': main IN OUT IN OUT ;\n' >"$tmp/inputs.zsf"
while IFS='|' read -r stim want; do
  printf '%s\n' "$stim" >"$tmp/inputs.stim"
  got=$("$hw/zarn-ghdl" --stimuli "$tmp/inputs.stim" "$tmp/inputs.zsf" \
          2>/dev/null | tr '\n' ' ')
  [ "$got" = "$want " ] ||
    fail "inputs set at '$stim': IN IN read '$got', want '$want '"
done <<'CASES'
0 0101|5 5
3 0101|0 5
4 0101|0 0
CASES

echo "-- trace and waveforms"
"$hw/zarn-ghdl" --trace examples/demo >"$tmp/trace" 2>/dev/null ||
  fail "the demo does not halt with --trace"
head -n 6 "$tmp/trace" >"$tmp/trace.head"
diff - "$tmp/trace.head" >"$tmp/diff" <<'TRACE' ||
   cycle    clock  cell  instruction      depths  T     N     R
       0        0     0  JMP X"0015"      0  0  -     -     -
       1        2    15  LIT X"0003"      0  0  -     -     -
       2        4    17  CALL X"0002"     1  0  0003  -     -
       3        6     2  TOR              1  1  0003  -     0019
       4        7     3  LIT X"0001"      0  2  -     -     0003
TRACE
  { cat "$tmp/diff" >&2; fail "the demo's trace begins otherwise"; }
# Each output value comes right after the trace line of its OUTP; the last
# line is the HALT in the last cell.
[ "$(grep -cxE '[0-9]+' "$tmp/trace")" = 7 ] ||
  fail "the trace does not hold the demo's seven values"
[ "$(grep -A1 ' OUTP ' "$tmp/trace" | grep -cxE '[0-9]+')" = 7 ] ||
  fail "a value in the trace does not follow its OUTP"
tail -n 1 "$tmp/trace" | grep -qE '^ +56 +90 +29  HALT ' ||
  fail "the trace does not end on the HALT at cell 29: $(tail -n 1 "$tmp/trace")"
"$hw/zarn-ghdl" --vcd "$tmp/demo.vcd" examples/demo >/dev/null 2>&1 ||
  fail "the demo does not halt with --vcd"
for signal in pc ir t n r dsp rsp; do
  grep -qE "^\\\$var .* $signal(\[[0-9]+:0\])? \\\$end" "$tmp/demo.vcd" ||
    fail "the waveforms lack the signal $signal"
done

echo "-- one rule for stimuli and waveforms in zarn-sim, zarn-ghdl and the netlist"
# Each case: the stimuli file's bytes (printf's format, or "folder" for a
# folder) | --vcd's file: none, here or nowhere (in a folder that is not
# there) | "netlist" where the netlist runs it too | the exit status, the
# values and "vcd" when the file is written, as each of them must end. A
# lone CR is a blank, not a line end. Blanks and comments around a line's
# fields, skipped lines and the largest cycle are read alike; bits too few,
# or not ended by a blank, are a bad line.
mkdir "$tmp/rule"
printf ': main IN OUT IN OUT IN OUT ;\n' >"$tmp/rule/rule.zsf"
cp examples/ZARN.HED "$tmp/rule/"
netlist=netlist
missing_tools yosys iverilog vvp
if [ ${#missing[@]} -gt 0 ]; then
  [ "${CI:-}" != true ] || fail "the netlist needs ${missing[*]}"
  netlist=""
fi
while IFS='|' read -r bytes wave net want; do
  rm -rf "$tmp/rule.stim"
  if [ "$bytes" = folder ]; then mkdir "$tmp/rule.stim"; else printf "$bytes" >"$tmp/rule.stim"; fi
  options=(--stimuli "$tmp/rule.stim")
  case $wave in
    here) options+=(--vcd "$tmp/rule.vcd") ;;
    nowhere) options+=(--vcd "$tmp/nowhere/rule.vcd") ;;
  esac
  runs=("${ZARN%/zarn}/zarn-sim" "$PWD/$hw/zarn-ghdl")
  [ "$net" != netlist ] || [ -z "$netlist" ] || runs+=("$PWD/$hw/zarn-ghdl --netlist")
  for run in "${runs[@]}"; do
    rm -f "$tmp/rule.vcd"
    status=0
    # shellcheck disable=SC2086
    (cd "$tmp/rule" && exec $run "${options[@]}" rule) >"$tmp/out" 2>"$tmp/err" || status=$?
    values=$(paste -sd ' ' "$tmp/out")
    got="$status${values:+ $values}$([ ! -e "$tmp/rule.vcd" ] || echo ' vcd')"
    [ "$got" = "$want" ] || fail "$run, stimuli '$bytes', --vcd $wave: '$got', want '$want'"
  done
done <<'CASES'
5\r1111\n|none|netlist|0 0 0 15
0 0001\r6 0010\r|none|netlist|1
folder|none|netlist|1
0 0001\n|here||0 1 1 1 vcd
0 0001\n|nowhere||1 1 1 1
x\n|here||1
# cycle bits\n\n 0 0001\n3\t0010  # later\n5 1111\r\n|none||0 1 2 15
0 0001\n0 0100\n2147483647 0010\n|none||0 4 4 4
0 0000\n2 0001#\n|none||1
0 0000\n2 001\n|none||1
CASES

echo "-- faulty runs fail"
# Each case: what must appear on standard error | the program, or a sed
# edit of the demo's ROM when it begins with "rom:" | zarn-ghdl's options.
# Cells are in the ROM's hexadecimal; the stacks are as the faulting
# instruction found them.
while IFS='|' read -r message program options; do
  if [[ $program == rom:* ]]; then
    sed -E "${program#rom:}" "$good" >"$tmp/fault.rom"
    target=$tmp/fault.rom
  else
    printf '%s\n' "$program" >"$tmp/fault.zsf"
    target=$tmp/fault.zsf
  fi
  # shellcheck disable=SC2086
  if "$hw/zarn-ghdl" $options "$target" >"$tmp/out" 2>"$tmp/err"; then
    fail "'$program' halted; want a failure with '$message'"
  elif ! grep -qF -- "$message" "$tmp/err"; then
    cat "$tmp/err" >&2
    fail "'$program' $options failed without '$message'"
  fi
done <<'CASES'
zarn_cpu: data stack underflow at cell 2 (DROP); depths 0 0, T -, N -, R -|: main DROP ;|
data stack underflow at cell 7 (PLUS); depths 1 0, T 0003, N -, R -|: main 1 2 + + ;|
data stack overflow at cell 2 (LIT X"0001"); depths 32 0, T 0001, N 0001, R -|: main BEGIN 1 AGAIN ;|
data stack overflow at cell 2 (LIT X"0001"); depths 32 0, T 0001, N 0001|: main BEGIN 1 AGAIN ;|--stacks regs
return stack underflow at cell 6 (FROMR); depths 1 0, T 0005, N -, R -|: main 5 >R R> R> ;|
return stack overflow at cell 2 (CALL X"0002"); depths 0 32, T -, N -, R 0004|: sink sink ; : main sink ;|
return stack overflow at cell 2 (CALL X"0002"); depths 0 32, T -, N -, R 0004|: sink sink ; : main sink ;|--stacks regs
zarn_cpu: no halt within 200 cycles; next cell 4 (LIT); depths 1 0, T 0007, N -, R -|: main 7 BEGIN 0 UNTIL ;|--max-cycles 200
no halt within 56 cycles; next cell 29 (HALT)|rom:s/^//|--max-cycles 56
unknown instruction X"0007" at cell 25; depths 0 0|rom:s/X"0015"/X"0025"/|
cell 100 is outside the ROM, after cell 0 (JMP X"0100"); depths 0 0|rom:s/X"0015"/X"0100"/|
cell 4 is outside the ROM, after cell 2 (LIT X"0000")|: main 5|
zarn-check reported problems in|: main DUPP ;|
cannot read the stimuli file|: main ;|--stimuli /nonexistent/stim
--max-cycles wants a number from 1|: main ;|--max-cycles 0
--max-cycles wants a number from 1|: main ;|--max-cycles 1000000000
CASES

echo "-- zarn-check first, when it lies beside zarn"
# A stand-in zarn-check records how it was called and exits with the status
# in $check_status; the zarn beside it is the real one.
mkdir "$tmp/bin"
ln -s "$ZARN" "$tmp/bin/zarn"
cat >"$tmp/bin/zarn-check" <<'CHECK'
#!/bin/sh
echo "$* $(ls | tr '\n' ' ')" >>"$CHECK_LOG"
exit "$check_status"
CHECK
chmod +x "$tmp/bin/zarn-check"
export CHECK_LOG=$tmp/check.log
if ! check_status=0 ZARN=$tmp/bin/zarn "$hw/zarn-ghdl" examples/demo >"$tmp/out" 2>"$tmp/err" ||
   ! diff -q "$ex/expected/demo.out" "$tmp/out" >/dev/null; then
  cat "$tmp/err" >&2
  fail "the demo does not run when zarn-check passes it"
fi
[ "$(cat "$CHECK_LOG")" = "-- demo ZARN.HED demo.zsf " ] ||
  fail "zarn-check was not called as 'zarn-check -- demo' beside demo.zsf and ZARN.HED: $(cat "$CHECK_LOG")"
if check_status=1 ZARN=$tmp/bin/zarn "$hw/zarn-ghdl" examples/demo >"$tmp/out" 2>&1; then
  fail "the demo runs although zarn-check fails"
elif ! grep -q 'zarn-check reported problems in examples/demo.zsf' "$tmp/out"; then
  cat "$tmp/out" >&2
  fail "a failing zarn-check does not stop zarn-ghdl with its message"
fi

# The real zarn-check names the source and its header as they were given,
# so that an editor finds the line. Each case: the source | the header of
# the current folder, which holds the source (none: the bundled one) | the
# line of the report, with @ for the folder.
while IFS='|' read -r source header want; do
  rm -rf "$tmp/named" && mkdir "$tmp/named"
  printf '%b' "$source" >"$tmp/named/typo.zsf"
  [ -z "$header" ] || printf '%b' "$header" >"$tmp/named/ZARN.HED"
  want=${want//@/$tmp/named}
  if (cd "$tmp/named" && "$OLDPWD/$hw/zarn-ghdl" "$tmp/named/typo.zsf") >"$tmp/out" 2>&1; then
    fail "'$source' with the header '$header' runs"
  elif ! grep -qF -- "$want" "$tmp/out"; then
    cat "$tmp/out" >&2
    fail "zarn-check's report on '$source' does not say '$want'"
  fi
done <<'CASES'
\n: main DUPP ;\n||@/typo.zsf:2:8: error: unknown word 'DUPP'
: main 1 OUT ;\n|LIT LIT\nOUT OUTP\n|ZARN.HED:3:1: error: no END in the header
CASES

# Without a zarn-check nothing is compiled: zarn's console alone lets
# errors pass (an out-of-range number, a : with no name).
mkdir "$tmp/bare"
ln -s "$ZARN" "$tmp/bare/zarn"
printf ': main 70000 ;\n' >"$tmp/range.zsf"
if ZARN=$tmp/bare/zarn "$hw/zarn-ghdl" "$tmp/range.zsf" >"$tmp/out" 2>&1; then
  fail "a source runs without zarn-check"
elif ! grep -q 'no zarn-check beside' "$tmp/out"; then
  cat "$tmp/out" >&2
  fail "a missing zarn-check does not stop zarn-ghdl with its message"
fi

echo "-- the source line of a fault, from a listing beside the program"
# zarn-ghdl names the line whether it runs the source or its ROM; a listing
# older than its source, or of other cells than the ROM's, names none and
# says so.
listed=$tmp/listed
mkdir "$listed"
cp examples/ZARN.HED "$listed/"
printf ': main\n  1 2 + + ;\n' >"$listed/fault.zsf"
(cd "$listed" && "${ZARN%/zarn}/zarn-check" --listing fault && "$ZARN" fault </dev/null >/dev/null)
# zarn-ghdl on a file of $listed must fail with each of the texts.
fails_with() {
  local target=$1 text
  shift
  if "$hw/zarn-ghdl" "$listed/$target" >"$tmp/out" 2>"$tmp/err"; then
    fail "$target halted"
    return
  fi
  for text in "$@"; do
    grep -qF -- "$text" "$tmp/err" || { cat "$tmp/err" >&2; fail "$target failed without '$text'"; }
  done
}
named='data stack underflow at cell 7 (fault.zsf:2) (PLUS); depths 1 0'
stale='fault.lst is not the listing of this program: run zarn-check --listing again'
fails_with fault.zsf "$named"
fails_with fault.rom "$named"
printf '\\ a line more\n: main\n  1 2 + + ;\n' >"$listed/fault.zsf"
fails_with fault.zsf 'at cell 7 (PLUS);' "$stale"
printf ': main\n  1 2 3 + + + ;\n' >"$listed/fault.zsf"
(cd "$listed" && "$ZARN" fault </dev/null >/dev/null && touch fault.lst)
fails_with fault.rom 'at cell a (PLUS);' "$stale"

echo "-- each value as the simulation writes it"
# A value written before a long loop reaches standard output, a pipe, while
# the run goes on; then Ctrl-C to the process group ends it.
echo ': main 7 OUT BEGIN 0 UNTIL ;' >"$tmp/long.zsf"
set -m
"$hw/zarn-ghdl" --max-cycles 999999999 "$tmp/long.zsf" 2>/dev/null >"$tmp/long.out" &
long=$!
set +m
value=""
for _ in $(seq 600); do
  value=$(cat "$tmp/long.out")
  [ -z "$value" ] || break
  sleep 0.1
done
if [ "$value" != 7 ]; then
  fail "zarn-ghdl shows no value while the run goes on: '$value'"
elif ! kill -0 "$long" 2>/dev/null; then
  fail "the run of a loop of 999999999 cycles has ended already"
fi
kill -INT -- "-$long" 2>/dev/null || true
wait "$long" 2>/dev/null || true

echo "-- synthesis"
# GHDL synthesizes the processor with the demo's ROM, with the stacks in
# RAM and in flip-flops, without a warning; yosys maps the result for an
# iCE40 with the ROM and the data memory in block RAM, and the stacks too
# when they are RAM.
synth=$tmp/synth
mkdir "$synth"
"$hw/rom-package" "$good" >"$synth/zarn_rom.vhd"
ghdl -a --std=08 --workdir="$synth" "$hw/zarn_isa.vhd" "$synth/zarn_rom.vhd" \
  "$hw/zarn_stack.vhd" "$hw/zarn_memory.vhd" "$hw/zarn_serial.vhd" "$hw/zarn_trace.vhd" \
  "$hw/zarn_cpu.vhd"
have_yosys=true
if ! command -v yosys >/dev/null; then
  have_yosys=false
  if [ "${CI:-}" = true ]; then fail "yosys is not installed"
  else echo "skipped: yosys is not installed"; fi
fi
for stacks in true:4 false:2; do
  ram=${stacks%:*} brams=${stacks#*:}
  if ! ghdl --synth --std=08 --workdir="$synth" --out=verilog \
         -gSTACK_RAM="$ram" zarn_cpu >"$synth/cpu.v" 2>"$synth/log"; then
    cat "$synth/log" >&2
    fail "ghdl --synth fails with STACK_RAM=$ram"
  elif grep -qiE 'warning|error' "$synth/log"; then
    cat "$synth/log" >&2
    fail "ghdl --synth warns with STACK_RAM=$ram"
  elif [ "$have_yosys" = true ]; then
    if ! yosys -q -l "$synth/yosys.log" -p "read_verilog $synth/cpu.v
           setattr -set rom_style \"block\" m:*
           synth_ice40 -top zarn_cpu
           tee -q -o $synth/stat stat" >/dev/null 2>&1; then
      cat "$synth/yosys.log" >&2
      fail "yosys rejects the processor synthesized with STACK_RAM=$ram"
      continue
    fi
    got=$(awk '$1 == "SB_RAM40_4K" { print $2 }' "$synth/stat")
    if [ "$got" != "$brams" ]; then
      fail "STACK_RAM=$ram: ${got:-no} block RAMs, want $brams"
    elif ! grep -q SB_LUT4 "$synth/stat"; then
      fail "STACK_RAM=$ram: yosys mapped no logic"
    else
      echo "ok: STACK_RAM=$ram, $brams block RAMs"
    fi
  fi
done

finish "all VHDL checks passed"
