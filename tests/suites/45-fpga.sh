#!/usr/bin/env bash
# The iCE40 flow. examples/hw/zarn-fpga builds every design listed in
# examples/hw/ice40/thresholds into a bitstream and must meet the figures
# given there; the netlist that yosys synthesizes runs every program with an
# expected output, in Icarus Verilog with yosys's cell models, to the same
# values in the same cycles and clocks as the VHDL simulation.
# Needs ghdl, yosys, nextpnr-ice40, icepack (fpga-icestorm) and iverilog.
set -euo pipefail
cd "$(dirname "$0")/../.."

missing=""
for tool in ghdl yosys nextpnr-ice40 icepack iverilog vvp; do
  command -v "$tool" >/dev/null || missing+=" $tool"
done
if [ -n "$missing" ]; then
  if [ "${CI:-}" = true ]; then
    echo "FAIL: not installed:$missing" >&2
    exit 1
  fi
  echo "skipped: not installed:$missing"
  exit 0
fi

cmake -S . -B build-fpga -DZARN_WERROR=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fpga --target zarn zarn-check -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
export ZARN=$PWD/build-fpga/zarn
hw=examples/hw
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The slow steps run side by side: each job leaves its output in
# $tmp/<job>.out, its errors in .err and its exit status in .rc.
start() {
  local job=$1
  shift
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
  start "$job" "$hw/zarn-fpga" "$tmp/$job/$(basename "$program")" "$board"
done <"$hw/ice40/thresholds"

# The VHDL simulation and the netlist, of each program with an expected
# output; the full ROM also with its stacks in flip-flops, as on the HX8K.
runs=()
for src in examples/*.zsf "$hw"/programs/*.zsf; do
  name=$(basename "$src" .zsf)
  [ -e "$hw/expected/$name.out" ] || continue
  args=(--clocks)
  [ -e "$hw/stimuli/$name.stim" ] && args+=(--stimuli "$hw/stimuli/$name.stim")
  stacks=ram
  [ "$name" = full ] && stacks="ram regs"
  for kind in $stacks; do
    runs+=("$name-$kind")
    start "vhdl-$name-$kind" "$hw/zarn-ghdl" --stacks "$kind" "${args[@]}" "$src"
    start "netlist-$name-$kind" "$hw/zarn-ghdl" --netlist --stacks "$kind" \
      "${args[@]}" "$src"
  done
done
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
  bin=$tmp/$job/$(basename "$program").bin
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
grep -q 'stacks in flip-flops' "$tmp/fpga-hx8k-full.out" ||
  fail "the full ROM on the HX8K does not have its stacks in flip-flops"

echo "-- the synthesized netlist runs the programs"
for run in "${runs[@]}"; do
  for side in vhdl netlist; do
    if ! ok "$side-$run"; then
      cat "$tmp/$side-$run.err" >&2
      fail "$run did not halt cleanly in the $side simulation"
    fi
  done
  name=${run%-*}
  if ! diff "$hw/expected/$name.out" "$tmp/netlist-$run.out" >"$tmp/diff"; then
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
if "$hw/zarn-ghdl" --netlist "$tmp/underflow.zsf" >/dev/null 2>"$tmp/err"; then
  fail "the netlist halts on a data stack underflow"
elif ! grep -q 'stopped on a fault' "$tmp/err"; then
  cat "$tmp/err" >&2
  fail "the netlist fails on an underflow without 'stopped on a fault'"
fi
if "$hw/zarn-ghdl" --netlist --max-cycles 56 examples/demo >/dev/null 2>"$tmp/err"; then
  fail "the netlist halts the demo within 56 cycles"
elif ! grep -q 'no halt within 56 cycles' "$tmp/err"; then
  cat "$tmp/err" >&2
  fail "the netlist fails the demo within 56 cycles without 'no halt within 56 cycles'"
fi

echo "-- the flow refuses"
while IFS='|' read -r message program board; do
  printf '%s\n' "$program" >"$tmp/refused.zsf"
  if "$hw/zarn-fpga" "$tmp/refused.zsf" "$board" >/dev/null 2>"$tmp/err"; then
    fail "fpga '$program' $board succeeded; want '$message'"
  elif ! grep -qF "$message" "$tmp/err"; then
    cat "$tmp/err" >&2
    fail "fpga '$program' $board failed without '$message'"
  elif [ -e "$tmp/refused.bin" ]; then
    fail "fpga '$program' $board failed but wrote a bitstream"
  fi
done <<'CASES'
unknown board|: main ;|ice99
zarn-check reported problems in|: main DUPP ;|icestick
CASES

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "all FPGA checks passed"
