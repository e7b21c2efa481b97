#!/usr/bin/env bash
# The iCE40 flow. hw/zarn-fpga --no-cache builds every design
# listed in hw/ice40/thresholds into a bitstream and must meet the
# figures given there; the netlist that yosys synthesizes runs every program
# with an expected output, in Icarus Verilog with yosys's cell models, to
# the same values in the same cycles and clocks as the VHDL simulation. Two
# programs put into one cached placed design give bitstreams that, turned
# back into netlists by icebox_vlog, show on their LEDs the low bits of the
# values of the VHDL simulation; a fault lights them all; a program with
# the data memory and the serial port sends on the transmit pin what the
# VHDL simulation sends. The data memory of 16 words in flip-flops runs in
# its netlist as in the VHDL. ROMs in lower
# case and one that fills its class go into the cached design as they
# are. The size check comes before any tool, the stage lines, the names
# per board, --program with a stand-in iceprog, a failed stage, damaged
# cache entries placed again, and a full TMPDIR and a ROM that the swap
# refuses, which fail and leave the cache alone. Every run has a time
# limit.
# Needs ghdl, yosys, nextpnr-ice40, icepack, iceunpack, icebox_vlog
# (fpga-icestorm), python3 and iverilog; the full TMPDIR needs root.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/lib.sh
needs ghdl yosys nextpnr-ice40 icepack iceunpack icebox_vlog python3 iverilog vvp

build_tools
hw=hw
ex=examples/hw
tmp=$(mktemp -d)
small=$tmp/small
trap 'mountpoint -q "$small" && umount "$small"; rm -rf "$tmp"' EXIT
# Nothing of the user's own cache is used or changed.
export ZARN_CACHE=$tmp/cache

# The slow steps run side by side: each job leaves its output in
# $tmp/<job>.out, its errors in .err and its exit status in .rc. A
# program that has not ended after half an hour is stopped (status 124); a
# function of this script limits its own steps so.
limited() { timeout -k 10 1800 "$@"; }
start() {
  local job=$1
  shift
  [ "$(type -t "$1")" = function ] || set -- limited "$@"
  ( status=0; "$@" >"$tmp/$job.out" 2>"$tmp/$job.err" || status=$?
    echo "$status" >"$tmp/$job.rc" ) &
}
ok() { [ "$(cat "$tmp/$1.rc")" = 0 ]; }

# Each design is built from a copy of its source, so that the bitstream
# goes to the scratch folder and not into the tree.
designs=()
while read -r board program cells brams mhz; do
  case $board in '#'*|'') continue ;; esac
  job=fpga-$board-$(basename "$program")
  mkdir "$tmp/$job"
  cp "$program.zsf" "$tmp/$job/"
  designs+=("$job|$board|$program|$cells|$brams|$mhz")
  start "$job" "$hw/zarn-fpga" --no-cache "$tmp/$job/$(basename "$program")" "$board"
done <"$hw/ice40/thresholds"

# The VHDL simulation and the netlist, of each program with an expected
# output, with its inputs and the bytes its serial port receives; the full
# ROM also with its stacks in flip-flops, as on the HX8K.
runs=()
for src in examples/*.zsf "$ex"/programs/*.zsf; do
  name=$(basename "$src" .zsf)
  [ -e "$ex/expected/$name.out" ] || continue
  args=(--clocks)
  [ -e "$ex/stimuli/$name.stim" ] && args+=(--stimuli "$ex/stimuli/$name.stim")
  [ -e "$ex/stimuli/$name.serial" ] && args+=(--serial-in "$ex/stimuli/$name.serial")
  stacks=ram
  [ "$name" = full ] && stacks="ram regs"
  for kind in $stacks; do
    runs+=("$name-$kind")
    start "vhdl-$name-$kind" "$hw/zarn-ghdl" --stacks "$kind" "${args[@]}" "$src"
    start "netlist-$name-$kind" "$hw/zarn-ghdl" --netlist --stacks "$kind" \
      "${args[@]}" "$src"
  done
done
# Stand-ins for the tools, on the PATH before the real ones: iceprog writes
# what it was given to $tmp/iceprog.args and a copy of its file; the
# failing ones mark in $tmp/ran/ that they ran.
mkdir "$tmp/stand-ins" "$tmp/failing" "$tmp/ran"
cat >"$tmp/stand-ins/iceprog" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$tmp/iceprog.args"
cp "\$1" "$tmp/iceprog.bin"
EOF
for tool in ghdl yosys nextpnr-ice40 icepack; do
  cat >"$tmp/failing/$tool" <<EOF
#!/bin/sh
: >"$tmp/ran/$tool"
echo "ERROR: the stand-in $tool fails"
exit 1
EOF
done
chmod +x "$tmp/stand-ins"/* "$tmp/failing"/*

# Into the cache and out of it, in one folder: the first program places a
# design of 256 random words for each board, the others are put into it.
# Each run of zarn-fpga here ends within ten minutes or fails.
fpga() { timeout -k 10 600 "$hw/zarn-fpga" "$@"; }
# Damaged cache entries: each is said, placed again and gives the bitstream
# of the whole entry. Each case: the reason zarn-fpga gives | a command
# that damages the entry, run in its folder (resum writes its checksums
# anew, another_bram names another block RAM of the design in the map).
mapfile -t damages <<'EOF'
a file differs from its checksum|head -n -3 design.asc >cut && mv cut design.asc
a file differs from its checksum|sed -i '$d' design.map
a file differs from its checksum|another_bram
a file differs from its checksum|awk '$1 == "bram" { $7 = 1 - $7 } { print }' design.map >flip && mv flip design.map
it has no list of checksums of its files|rm -f sha256
its figures say that it does not reach 48 MHz|sed -i 's/(PASS at/(FAIL at/' figures && resum
its map does not fit its design|sed -i '$d' design.map && resum
EOF
resum() { sha256sum design.asc design.map figures >sha256; }
another_bram() {
  local x y other
  read -r _ x y _ < <(grep -m 1 '^bram' design.map)
  other=$(grep '^\.ram_data' design.asc | grep -vm 1 " $x $y\$" | cut -d ' ' -f 2,3)
  sed -i "s/^bram $x $y /bram $other /" design.map
}
cached() {
  local dir=$tmp/cached entry n=0 row reason command d status
  mkdir "$dir"
  cp examples/demo.zsf "$ex/programs/nested.zsf" tests/fpga/memory.zsf "$dir/"
  echo ': main  5 OUT DROP ;' >"$dir/fault.zsf"
  # A ROM of three cells whose jump goes past its end, into the padding of
  # its class of 256 words.
  printf '%s\r\n' \
    'type rom_array is array (NATURAL range <>)  of STD_LOGIC_VECTOR (15 downto 0);' \
    'constant rom: rom_array := (' $'\tJMP, \t\t--0' $'\tX"0010", \t\t--1' \
    $'\tX"0000" \t\t--2' $'\t);' >"$dir/past.rom"
  # The demo's ROM with its names and number cells in lower case, as VHDL
  # reads them; the random words of the cached design in lower case, 256
  # cells that fill their class exactly.
  limited "$hw/compile" examples/demo.zsf "$dir/lower.rom" 2>/dev/null &&
    sed -i 's/^\t[^ ]*/\L&/' "$dir/lower.rom" || return 1
  python3 "$hw/ice40/rom-swap" random 256 256 | sed 's/X"\(....\)"/x"\L\1"/' >"$dir/filled.rom"
  fpga "$dir/demo" icestick >"$dir/demo.out" 2>"$dir/demo.err" &&
  PATH="$tmp/stand-ins:$PATH" fpga --program "$dir/nested" icestick \
    >"$dir/nested.out" 2>"$dir/nested.err" &&
  fpga "$dir/fault" icestick >"$dir/fault.out" 2>"$dir/fault.err" &&
  fpga "$dir/past.rom" icestick >"$dir/past.out" 2>"$dir/past.err" &&
  fpga "$dir/lower.rom" icestick >"$dir/lower.out" 2>"$dir/lower.err" &&
  fpga "$dir/filled.rom" icestick >"$dir/filled.out" 2>"$dir/filled.err" &&
  fpga "$dir/demo" hx8k >"$dir/hx8k.out" 2>"$dir/hx8k.err" &&
  fpga "$dir/memory" icestick >"$dir/memory.out" 2>"$dir/memory.err" || return 1
  entry=$(echo "$ZARN_CACHE"/icestick-256-*)
  icepack "$entry/design.asc" "$dir/design.bin"
  # A TMPDIR without room for the design: the run fails and says why, and
  # the entry stays as it was. Once with room for a part of it (256 KiB),
  # once with none left when the swap starts (a python3 on the PATH that
  # fills the file system first).
  if [ "$(id -u)" = 0 ]; then
    mkdir "$small" "$dir/filling"
    printf '#!/bin/sh
[ "$2" != swap ] || cat /dev/zero >"$TMPDIR/filler" 2>/dev/null
exec %s "$@"
' \
      "$(command -v python3)" >"$dir/filling/python3"
    chmod +x "$dir/filling/python3"
    for room in part none; do
      mount -t tmpfs -o size=256k tmpfs "$small"
      stat -c %i "$entry" >"$dir/small-$room.before"
      cat "$entry/sha256" >>"$dir/small-$room.before"
      status=0
      path=$PATH
      [ "$room" = part ] || path=$dir/filling:$PATH
      TMPDIR=$small PATH=$path fpga "$dir/nested" icestick \
        >"$dir/small-$room.out" 2>"$dir/small-$room.err" || status=$?
      echo "$status" >"$dir/small-$room.rc"
      rm -f "$small/filler"
      ls -A "$small" >"$dir/small-$room.left"
      umount "$small"
      stat -c %i "$entry" >"$dir/small-$room.after"
      cat "$entry/sha256" >>"$dir/small-$room.after"
    done
  fi
  # A ROM with a name that the ISA lacks: the swap refuses it, the run
  # fails with its reason and the entry stays.
  sed 's/^\tjmp,/\tjump,/' "$dir/lower.rom" >"$dir/unknown.rom"
  { stat -c %i "$entry"; cat "$entry/sha256"; } >"$dir/unknown.before"
  status=0
  fpga "$dir/unknown.rom" icestick >"$dir/unknown.out" 2>"$dir/unknown.err" || status=$?
  echo "$status" >"$dir/unknown.rc"
  { stat -c %i "$entry"; cat "$entry/sha256"; } >"$dir/unknown.after"
  # An entry that does not fit is made again.
  : >"$entry/design.map"
  cp "$dir/nested-icestick.bin" "$dir/nested-first.bin"
  fpga "$dir/nested" icestick >"$dir/again.out" 2>"$dir/again.err" || return 1
  # Each damage in a cache of its own, side by side.
  for row in "${damages[@]}"; do
    n=$((n + 1)) d=$dir/damaged-$n
    IFS='|' read -r reason command <<<"$row"
    mkdir -p "$d/cache"
    cp "$dir/nested.zsf" "$d/"
    cp -r "$entry" "$d/cache/"
    (cd "$d/cache/$(basename "$entry")" && eval "$command") || return 1
    ( status=0
      ZARN_CACHE=$d/cache fpga "$d/nested" icestick >"$d/out" 2>"$d/err" || status=$?
      echo "$status" >"$d/rc" ) &
  done
  wait
}
start cached cached

# The data memory of 16 words in flip-flops, with the stacks in flip-flops,
# as beside a full ROM on the HX8K: the netlist that yosys makes of it and
# the VHDL simulation write the same values and stop on the same fault.
flip_flop_memory() {
  local dir=$tmp/memory16 repo=$PWD
  mkdir "$dir"
  limited "$hw/compile" tests/fpga/memory16.zsf "$dir/prog.rom" 2>/dev/null &&
    "$hw/rom-package" "$dir/prog.rom" >"$dir/zarn_rom.vhd" || return 1
  (cd "$dir" &&
     ghdl -a --std=08 "$repo/$hw/zarn_isa.vhd" zarn_rom.vhd "$repo/$hw/zarn_stack.vhd" \
       "$repo/$hw/zarn_memory.vhd" "$repo/$hw/zarn_serial.vhd" "$repo/$hw/zarn_trace.vhd" \
       "$repo/$hw/zarn_cpu.vhd" "$repo/$hw/zarn_tb.vhd" &&
     ghdl -e --std=08 zarn_tb &&
     { limited ghdl -r --std=08 zarn_tb -gmem_size=16 -gmem_ram=false -gstack_ram=false \
         --ieee-asserts=disable-at-0 >vhdl.out 2>&1 || true; }) || return 1
  limited "$hw/ice40/synthesize" --netlist "$dir/prog.rom" zarn_cpu "$dir/synth" \
    -gSTACK_RAM=false -gMEM_SIZE=16 -gMEM_RAM=false >/dev/null &&
    limited iverilog -g2005 -DNO_ICE40_DEFAULT_ASSIGNMENTS -o "$dir/sim" \
      "$hw/ice40/netlist_tb.v" "$hw/ice40/serial_reader.v" "$dir/synth/zarn_cpu_netlist.v" \
      "$(dirname "$(command -v yosys)")/../share/yosys/ice40/cells_sim.v" || return 1
  limited vvp -n "$dir/sim" >"$dir/netlist.out" 2>&1 || true
}
start memory16 flip_flop_memory

# Two runs side by side on an empty cache: each places the design, one of
# them is kept whole.
mkdir "$tmp/overlap"
cp examples/demo.zsf "$ex/programs/nested.zsf" "$tmp/overlap/"
for program in demo nested; do
  start "overlap-$program" env ZARN_CACHE="$tmp/overlap/cache" "$hw/zarn-fpga" \
    "$tmp/overlap/$program" icestick
done

# A program too large for the iCEstick: refused before any tool runs.
for i in $(seq 766); do echo '1 OUT'; done |
  { echo ': main'; cat; echo ';'; } >"$tmp/lights.zsf"
start too-large env PATH="$tmp/failing:$PATH" "$hw/zarn-fpga" "$tmp/lights" icestick
# A stage that fails names itself and keeps its log.
mkdir "$tmp/failed" "$tmp/failing-pnr"
cp examples/demo.zsf "$tmp/failed/"
printf '#!/bin/sh\necho "ERROR: the stand-in nextpnr-ice40 fails"\nexit 1\n' \
  >"$tmp/failing-pnr/nextpnr-ice40"
chmod +x "$tmp/failing-pnr/nextpnr-ice40"
start failed env PATH="$tmp/failing-pnr:$PATH" "$hw/zarn-fpga" --no-cache \
  "$tmp/failed/demo" icestick
# A placement that misses 48 MHz with seed 1 (a stand-in nextpnr-ice40 says
# so of the real one's) is placed again with seed 2.
mkdir "$tmp/slow" "$tmp/slow-pnr"
cp examples/demo.zsf "$tmp/slow/"
cat >"$tmp/slow-pnr/nextpnr-ice40" <<EOF
#!/bin/sh
case " \$* " in
  *" --seed 1 "*) $(command -v nextpnr-ice40) "\$@" 2>&1 |
    sed "s/^Info: Max frequency for clock 'clk': .*/Info: Max frequency for clock 'clk': 40.00 MHz (FAIL at 48.00 MHz)/" ;;
  *) exec $(command -v nextpnr-ice40) "\$@" ;;
esac
EOF
chmod +x "$tmp/slow-pnr/nextpnr-ice40"
start slow env PATH="$tmp/slow-pnr:$PATH" "$hw/zarn-fpga" --no-cache "$tmp/slow/demo" icestick
wait

echo "-- bitstreams and their figures"
# Figures from the lines of the flow: nextpnr's own, and the flip-flops.
figure() {
  case $1 in
    cells) sed -nE 's/.*ICESTORM_LC: +([0-9]+)\/.*/\1/p' "$2" ;;
    brams) sed -nE 's/.*ICESTORM_RAM: +([0-9]+)\/.*/\1/p' "$2" ;;
    mhz) sed -nE "s/^Info: Max frequency for clock 'clk': ([0-9.]+) MHz.*/\1/p" "$2" ;;
    flip-flops) sed -nE 's/^flip-flops: ([0-9]+)$/\1/p' "$2" ;;
  esac
}
for design in "${designs[@]}"; do
  IFS='|' read -r job board program max_cells min_brams min_mhz <<<"$design"
  out=$tmp/$job.out
  bin=$tmp/$job/$(basename "$program")-$board.bin
  if ! ok "$job"; then
    cat "$tmp/$job.err" >&2
    fail "fpga $program $board failed"
    continue
  elif [ ! -s "$bin" ]; then
    fail "fpga $program $board wrote no bitstream $bin"
    continue
  fi
  cells=$(figure cells "$out") brams=$(figure brams "$out")
  mhz=$(figure mhz "$out") ffs=$(figure flip-flops "$out")
  if [ -z "$cells" ] || [ -z "$brams" ] || [ -z "$mhz" ] || [ -z "$ffs" ]; then
    cat "$out" >&2
    fail "fpga $program $board: a figure is missing from its output"
    continue
  fi
  echo "$board $program: $cells logic cells, $ffs flip-flops, $brams block RAMs, $mhz MHz"
  [ "$cells" -le "$max_cells" ] ||
    fail "$board $program: $cells logic cells, more than $max_cells"
  [ "$brams" -ge "$min_brams" ] ||
    fail "$board $program: $brams block RAMs, fewer than $min_brams"
  awk -v got="$mhz" -v want="$min_mhz" 'BEGIN { exit !(got >= want) }' ||
    fail "$board $program: $mhz MHz, below $min_mhz"
done
grep -q 'stacks in flip-flops, data memory of 16 words in flip-flops' "$tmp/fpga-hx8k-full.out" ||
  fail "the full ROM on the HX8K does not have its stacks and 16 words of data memory in flip-flops"
grep -q 'stacks in block RAM, data memory of 256 words in block RAM' "$tmp/fpga-icestick-demo.out" ||
  fail "the demo on the iCEstick does not have its stacks and data memory in block RAM"

echo "-- the synthesized netlist runs the programs"
for run in "${runs[@]}"; do
  for side in vhdl netlist; do
    if ! ok "$side-$run"; then
      cat "$tmp/$side-$run.err" >&2
      fail "$run did not halt cleanly in the $side simulation"
    fi
  done
  name=${run%-*}
  if ! diff "$ex/expected/$name.out" "$tmp/netlist-$run.out" >"$tmp/diff"; then
    cat "$tmp/diff" >&2
    fail "the netlist of $run wrote other values than expected/$name.out"
  elif ! diff "$tmp/vhdl-$run.err" "$tmp/netlist-$run.err" >"$tmp/diff"; then
    cat "$tmp/diff" >&2
    fail "the netlist of $run closes otherwise than the VHDL simulation"
  else
    echo "ok: $run, $(cat "$tmp/netlist-$run.err")"
  fi
done
# The VHDL simulation knows more than the netlist: the netlist must fail
# where it does.
echo ': main DROP ;' >"$tmp/underflow.zsf"
if limited "$hw/zarn-ghdl" --netlist "$tmp/underflow.zsf" >/dev/null 2>"$tmp/err"; then
  fail "the netlist halts on a data stack underflow"
elif ! grep -q 'stopped on a fault' "$tmp/err"; then
  cat "$tmp/err" >&2
  fail "the netlist fails on an underflow without 'stopped on a fault'"
fi
if limited "$hw/zarn-ghdl" --netlist --max-cycles 56 examples/demo >/dev/null 2>"$tmp/err"; then
  fail "the netlist halts the demo within 56 cycles"
elif ! grep -q 'no halt within 56 cycles' "$tmp/err"; then
  cat "$tmp/err" >&2
  fail "the netlist fails the demo within 56 cycles without 'no halt within 56 cycles'"
fi

echo "-- 16 words of data memory in flip-flops"
dir=$tmp/memory16
values='21 10 11 8 9 14 15 12 13 2 3 0 1 6 7 4'
if ! ok memory16; then
  cat "$tmp/memory16.err" >&2
  fail "the memory of 16 words in flip-flops could not be simulated"
elif [ "$(grep -E '^[0-9]+$' "$dir/vhdl.out" | tr '\n' ' ')" != "$values " ] ||
     ! grep -q 'address X"0010" is outside the data memory' "$dir/vhdl.out"; then
  cat "$dir/vhdl.out" >&2
  fail "the VHDL simulation of 16 words of memory does not write $values and fault at address 16"
elif [ "$(grep -E '^[0-9]+$' "$dir/netlist.out" | tr '\n' ' ')" != "$values " ] ||
     ! grep -q 'stopped on a fault' "$dir/netlist.out"; then
  cat "$dir/netlist.out" >&2
  fail "the netlist of 16 words of memory in flip-flops does not write $values and fault"
elif grep -q 'SB_RAM40_4K *[2-9]' "$dir/synth/zarn_cpu.stat"; then
  fail "the memory of 16 words in flip-flops took a block RAM"
else
  echo "ok: 16 words of data memory in flip-flops, in the netlist as in the VHDL"
fi

echo "-- the cache: programs put into a placed design"
dir=$tmp/cached
if ! ok cached; then
  cat "$tmp/cached.err" "$dir"/*.err >&2 || true
  fail "the runs with the cache failed"
else
  # The LEDs of a bitstream, turned back into a netlist, each time they change.
  sed 's/^module SB_PLL40_CORE\b/module yosys_SB_PLL40_CORE/' \
    "$(dirname "$(command -v yosys)")/../share/yosys/ice40/cells_sim.v" >"$tmp/cells.v"
  # The lines of the board's testbench: the LEDs each time they change,
  # the bytes read from the transmit pin.
  board() {
    local name=$1
    shift
    iceunpack "$dir/$name-icestick.bin" "$dir/$name.asc" 2>/dev/null &&
      icebox_vlog -p "$hw/ice40/icestick.pcf" "$dir/$name.asc" >"$dir/$name.v" &&
      limited iverilog -g2005 -DNO_ICE40_DEFAULT_ASSIGNMENTS -o "$dir/$name.sim" \
        tests/fpga/board_tb.v "$hw/ice40/serial_reader.v" "$dir/$name.v" "$tmp/cells.v" &&
      limited vvp -n "$dir/$name.sim" "$@"
  }
  leds() { board "$1" +clocks=20000; }
  # The low five bits of the values that the VHDL simulation writes, as
  # the LEDs show them: a line for each change.
  low_bits() {
    limited "$hw/zarn-ghdl" "$1" 2>/dev/null |
      awk 'BEGIN { shown = 0 } { v = $1 % 32; if (v != shown) print v; shown = v }'
  }
  for program in demo nested; do
    if ! diff <(low_bits "$dir/$program") <(leds "$program") >"$tmp/diff"; then
      cat "$tmp/diff" >&2
      fail "the LEDs of $program from the cache are not the VHDL simulation's values"
    else
      echo "ok: $program from the cache, $(low_bits "$dir/$program" | wc -l) changes of the LEDs as simulated"
    fi
  done
  [ "$(leds fault)" = "$(printf '5\n31')" ] ||
    fail "a fault after the output 5 does not light every LED: $(leds fault | tr '\n' ' ')"
  # The serial port and the data memory on the board, from the cache: the
  # bytes read from the transmit pin are those that the VHDL simulation
  # sends, for a key given to the receive pin. The first, '0', is the
  # word 0 of the memory at start: a swap that wrote into the memory's
  # block RAM would change it.
  printf a >"$dir/key"
  limited "$hw/zarn-ghdl" --serial-in "$dir/key" --serial-out "$dir/memory.sent" \
    "$dir/memory" >/dev/null 2>&1 || true
  od -An -v -tu1 "$dir/memory.sent" | awk '{ for (i = 1; i <= NF; i++) print "serial", $i }' \
    >"$dir/memory.want"
  if [ "$(cat "$dir/memory.sent")" != 0HGFEDCBAb ]; then
    fail "the VHDL simulation of the memory program sent '$(cat "$dir/memory.sent")', not 0HGFEDCBAb"
  elif ! diff "$dir/memory.want" <(board memory +clocks=60000 +serial_in="$dir/key") >"$tmp/diff"; then
    cat "$tmp/diff" >&2
    fail "the bytes on the transmit pin of the memory program from the cache are not the VHDL simulation's"
  else
    echo "ok: memory from the cache, $(tr -d '\n' <"$dir/memory.sent") on the transmit pin as simulated"
  fi
  # Past its own end a ROM faults on the board as in simulation.
  limited "$hw/zarn-ghdl" "$dir/past.rom" >"$dir/past.sim" 2>&1 || true
  grep -q 'cell 10 is outside the ROM' "$dir/past.sim" ||
    fail "the jump past the end of past.rom does not fault in simulation"
  [ "$(leds past)" = 31 ] ||
    fail "a jump past the end of the ROM does not light every LED: $(leds past | tr '\n' ' ')"
  grep -q 'placing a design for the icestick with 256 words of ROM once' "$dir/demo.err" ||
    fail "the first program did not place a design for the cache"
  for run in nested fault lower filled memory; do
    grep -q '^zarn-fpga: putting the ROM into the placed design done in [0-9]*\.[0-9] s$' "$dir/$run.err" ||
      fail "$run did not come from the cache"
    ! grep -q 'yosys\|nextpnr' "$dir/$run.err" || fail "$run from the cache ran yosys or nextpnr"
    grep -q "in the design of the cache (placed once with 256 random words)" "$dir/$run.out" ||
      fail "$run from the cache does not say that its figures are the cached design's"
  done
  [ "$(cat "$tmp/iceprog.args")" = "$dir/nested-icestick.bin" ] ||
    fail "--program gave iceprog '$(cat "$tmp/iceprog.args")', not $dir/nested-icestick.bin"
  cmp -s "$tmp/iceprog.bin" "$dir/nested-icestick.bin" ||
    fail "--program did not load nested-icestick.bin"
  grep -q '^zarn-fpga: loading done in' "$dir/nested.err" || fail "--program has no stage line"
  [ -s "$dir/demo-icestick.bin" ] && [ -s "$dir/demo-hx8k.bin" ] &&
    ! cmp -s "$dir/demo-icestick.bin" "$dir/demo-hx8k.bin" ||
    fail "the demo for two boards does not give demo-icestick.bin and demo-hx8k.bin"
  [ -s "$dir/demo.lst" ] && [ -s "$dir/nested.lst" ] || fail "no listing beside the bitstreams"
  grep -q 'placing a design for the icestick' "$dir/again.err" ||
    fail "a cache entry with an empty map was used"
  cmp -s "$dir/nested-first.bin" "$dir/nested-icestick.bin" ||
    fail "the design placed again gives another bitstream"
  cmp -s "$dir/lower-icestick.bin" "$dir/demo-icestick.bin" ||
    fail "the demo's ROM in lower case gives another bitstream than the demo"
  cmp -s "$dir/filled-icestick.bin" "$dir/design.bin" ||
    fail "the random words of the cached design, in lower case, do not give its own bitstream"
  if [ "$(id -u)" != 0 ]; then
    [ "${CI:-}" != true ] || fail "the full TMPDIR needs root in CI"
    echo "skipped: the full TMPDIR needs root"
  else
    for room in part none; do
      if [ "$(cat "$dir/small-$room.rc")" = 0 ] ||
         ! grep -q 'rom-swap: cannot write the output: No space left on device' "$dir/small-$room.err" ||
         ! grep -qF 'zarn-fpga: cannot put the ROM into the design of the cache' "$dir/small-$room.err"; then
        cat "$dir/small-$room.err" >&2
        fail "a TMPDIR with room for $room of the design does not stop the swap with its reason"
      elif ! cmp -s "$dir/small-$room.before" "$dir/small-$room.after" ||
           grep -q 'placing a design' "$dir/small-$room.err"; then
        fail "a TMPDIR with room for $room of the design made the cache entry again"
      elif [ -s "$dir/small-$room.left" ]; then
        fail "a run on a TMPDIR with room for $room of the design left in it: $(cat "$dir/small-$room.left")"
      fi
    done
  fi
  if [ "$(cat "$dir/unknown.rc")" = 0 ] ||
     ! grep -q "rom-swap: .*: cell 0 is jump, not a word or a name of the ISA" "$dir/unknown.err" ||
     ! grep -qF 'zarn-fpga: cannot put the ROM into the design of the cache' "$dir/unknown.err"; then
    cat "$dir/unknown.err" >&2
    fail "a ROM with a name that the ISA lacks is not refused with the swap's reason"
  elif ! cmp -s "$dir/unknown.before" "$dir/unknown.after" || grep -q 'placing a design' "$dir/unknown.err"; then
    fail "a ROM with a name that the ISA lacks made the cache entry again"
  fi
  n=0
  for row in "${damages[@]}"; do
    n=$((n + 1)) d=$dir/damaged-$n
    IFS='|' read -r reason command <<<"$row"
    said="zarn-fpga: the cache entry $(echo "$d"/cache/icestick-256-*) is damaged: $reason"
    if [ "$(cat "$d/rc")" != 0 ] || ! grep -qxF "$said" "$d/err" ||
       ! grep -q 'placing a design for the icestick' "$d/err"; then
      cat "$d/err" >&2
      fail "an entry damaged by '$command' is not said to be ($reason) and placed again"
    elif ! cmp -s "$d/nested-icestick.bin" "$dir/nested-first.bin"; then
      fail "an entry damaged by '$command' and placed again gives another bitstream"
    fi
  done
fi

for program in demo nested; do
  ok "overlap-$program" && [ -s "$tmp/overlap/$program-icestick.bin" ] ||
    fail "$program beside another run on an empty cache failed: $(cat "$tmp/overlap-$program.err")"
done
entries=$(cd "$tmp/overlap/cache" && ls -A)
[ "$(wc -l <<<"$entries")" = 1 ] && [ -s "$tmp/overlap/cache/$entries/design.map" ] ||
  fail "two runs side by side left the cache with: $entries"

echo "-- the stages, the size check, a failed stage"
# Each stage of the whole flow starts and ends with a line, in order.
sed -nE 's/^zarn-fpga: ([a-zA-Z0-9 ]+) (\(.*\)|done in [0-9]+\.[0-9] s)$/\1 \2/p' \
  "$tmp/fpga-icestick-demo.err" | sed -E 's/done in .*/done/' >"$tmp/stages"
cat >"$tmp/stages.want" <<'EOF'
compiling (zarn-check, zarn)
compiling done
VHDL synthesis (GHDL)
VHDL synthesis done
mapping onto iCE40 cells (yosys)
mapping onto iCE40 cells done
placing and routing (nextpnr)
placing and routing done
packing (icepack)
packing done
EOF
diff "$tmp/stages.want" "$tmp/stages" ||
  fail "the stages of the whole flow (above: < expected)"
want="zarn-fpga: lights has 2301 cells; the icestick holds at most 2048: use hx8k"
if ok too-large || ! grep -qxF "$want" "$tmp/too-large.err"; then
  cat "$tmp/too-large.err" >&2
  fail "a program of 2301 cells on the icestick is not refused with '$want'"
fi
[ -z "$(ls "$tmp/ran")" ] ||
  fail "a tool ran for a program too large: $(ls "$tmp/ran")"
log=$tmp/failed/demo-icestick.log
if ok failed || ! grep -qxF "zarn-fpga: placing and routing failed; its log is $log" "$tmp/failed.err"; then
  cat "$tmp/failed.err" >&2
  fail "a failing nextpnr does not name its stage and log"
elif ! grep -q 'the stand-in nextpnr-ice40 fails' "$log"; then
  fail "the log of the failed stage is not nextpnr's"
elif [ -e "$tmp/failed/demo-icestick.bin" ]; then
  fail "a failed flow wrote a bitstream"
fi

if ! ok slow || [ ! -s "$tmp/slow/demo-icestick.bin" ] ||
   ! grep -qxF 'zarn-fpga: with seed 1 the design reaches 40.00 MHz: placing again with seed 2' "$tmp/slow.err" ||
   grep -q 'FAIL' "$tmp/slow.out"; then
  cat "$tmp/slow.err" "$tmp/slow.out" >&2
  fail "a placement that misses 48 MHz with seed 1 is not placed again with seed 2"
fi

echo "-- a fault on the board"
# The board design in GHDL with a stand-in PLL and a blink of 20 clocks: after
# the output 5 and the fault, every LED goes on and off each 20 clocks.
blink=$tmp/blink repo=$PWD
mkdir "$blink"
echo ': main  5 OUT DROP ;' >"$blink/fault.zsf"
limited "$hw/compile" "$blink/fault.zsf" "$blink/fault.rom" 2>/dev/null
"$hw/rom-package" "$blink/fault.rom" >"$blink/zarn_rom.vhd"
if ! (cd "$blink" &&
      ghdl -a --std=08 "$repo/$hw/zarn_isa.vhd" zarn_rom.vhd "$repo/$hw/zarn_stack.vhd" \
        "$repo/$hw/zarn_memory.vhd" "$repo/$hw/zarn_serial.vhd" \
        "$repo/$hw/zarn_trace.vhd" "$repo/$hw/zarn_cpu.vhd" "$repo/$hw/ice40/zarn_board.vhd" \
        "$repo/tests/fpga/board_blink_tb.vhd" &&
      ghdl -e --std=08 board_blink_tb &&
      limited ghdl -r --std=08 board_blink_tb --ieee-asserts=disable) >"$blink/out" 2>&1; then
  cat "$blink/out" >&2
  fail "the board design does not run in GHDL"
elif ! grep -E '^[0-9]+ [0-9]+$' "$blink/out" | awk '
       $2 == 5 { fault = NR }
       fault && NR > fault + 1 {
         if (last != "" && ($1 - at != 20 || $2 + last != 31)) bad = 1
         at = $1; last = $2; blinks++
       }
       END { exit !(fault && blinks >= 10 && !bad) }'; then
  cat "$blink/out" >&2
  fail "after a fault the LEDs do not all blink, 20 clocks on and 20 off"
fi

echo "-- the flow refuses"
while IFS='|' read -r message program board; do
  printf '%s\n' "$program" >"$tmp/refused.zsf"
  if limited "$hw/zarn-fpga" "$tmp/refused.zsf" "$board" >/dev/null 2>"$tmp/err"; then
    fail "fpga '$program' $board succeeded; want '$message'"
  elif ! grep -qF "$message" "$tmp/err"; then
    cat "$tmp/err" >&2
    fail "fpga '$program' $board failed without '$message'"
  elif [ -e "$tmp/refused-$board.bin" ]; then
    fail "fpga '$program' $board failed but wrote a bitstream"
  fi
done <<'CASES'
unknown board|: main ;|ice99
zarn-check reported problems in|: main DUPP ;|icestick
CASES

finish "all FPGA checks passed"
