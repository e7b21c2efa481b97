#!/usr/bin/env bash
# Runs the program prog.zsf of folder $1, or its ROM prog.rom when it has
# no source, with the options in $1/args
# through zarn-sim ($ZARN_SIM) and zarn-ghdl ($SIMULATE), and compares what
# they write: standard output byte for byte, the exit status, and the
# closing line or the processor's report of a fault or time-out. $2 asks
# for more: "netlist" runs zarn-ghdl --netlist too, "ram" and "regs" compare
# the waveforms (--vcd) with the stacks in RAM or in flip-flops. Prints
# one line, "ok DIR" or "FAIL DIR: why".
set -uo pipefail
dir=$1 netlist=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
cd "$dir" || exit 1
read -r -a args <args
case $netlist in
  ram | regs) args+=(--stacks "$netlist" --vcd wave.vcd) ;;
esac
# Each run has a time limit, far beyond what its cycles take.
limit() { timeout -k 10 600 "$@"; }
prog=(prog) sim_prog=(prog)
if [ -e prog.zsf ]; then
  "$ZARN_CHECK" --listing prog 2>/dev/null
else
  prog=(prog.rom) sim_prog=(--rom prog.rom)
fi
limit "$ZARN_SIM" "${args[@]}" "${sim_prog[@]}" >sim.out 2>sim.err
echo $? >sim.rc
[ ! -e wave.vcd ] || mv wave.vcd sim.vcd
limit "$SIMULATE" "${args[@]}" "${prog[@]}" >ghdl.out 2>ghdl.err
echo $? >ghdl.rc
[ ! -e wave.vcd ] || mv wave.vcd ghdl.vcd
why=""
cmp -s sim.out ghdl.out || why="standard output differs"
cmp -s sim.rc ghdl.rc || why="exit status $(cat sim.rc), zarn-ghdl's $(cat ghdl.rc)"
# The closing line, not the hint after a time-out.
closing=$(grep -v '^zarn-sim: to allow more' sim.err | tail -n 1)
text=${closing#zarn-sim: }
if [ -z "$why" ]; then
  case $text in
    halted*) [ "$(tail -n 1 ghdl.err)" = "zarn-ghdl: $text" ] ||
               why="closing line '$closing', zarn-ghdl's '$(tail -n 1 ghdl.err)'" ;;
    *) grep -qxF -- "zarn_cpu: $text" <(sed -n 's/.*(report [a-z]*): //p' ghdl.err) ||
         why="report '$closing' not among zarn-ghdl's" ;;
  esac
fi
if [ -z "$why" ] && { [ "$netlist" = ram ] || [ "$netlist" = regs ]; }; then
  python3 "$here/vcd_compare.py" sim.vcd ghdl.vcd >vcd.diff 2>&1 ||
    why="the waveforms differ: $(head -n 1 vcd.diff)"
  rm -f sim.vcd ghdl.vcd
fi
if [ -z "$why" ] && [ "$netlist" = netlist ]; then
  plain=()
  for a in "${args[@]}"; do [ "$a" = --trace ] || plain+=("$a"); done
  limit "$SIMULATE" --netlist "${plain[@]}" "${prog[@]}" >net.out 2>net.err
  echo $? >net.rc
  # zarn-sim again without the trace: values and sent bytes run together on
  # standard output as they do from the netlist, so that the two compare.
  limit "$ZARN_SIM" "${plain[@]}" "${sim_prog[@]}" >plain.out 2>/dev/null
  cmp -s plain.out net.out || why="the netlist's output differs"
  cmp -s sim.rc net.rc || why="exit status $(cat sim.rc), the netlist's $(cat net.rc)"
  case $text in
    halted*) [ -n "$why" ] || [ "$(tail -n 1 net.err)" = "zarn-ghdl: $text" ] ||
               why="closing line '$closing', the netlist's '$(tail -n 1 net.err)'" ;;
  esac
fi
if [ -n "$why" ]; then
  echo "FAIL $dir: $why"
else
  echo "ok $dir"
fi
