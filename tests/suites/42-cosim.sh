#!/usr/bin/env bash
# zarn-sim against the reference processor in VHDL: random programs from a
# fixed seed and every example run through zarn-sim and zarn-ghdl (GHDL),
# some also through zarn-ghdl --netlist, must write the same output, exit
# with the same status and close on the same line or report; some must also
# give the same waveforms (--vcd).
#   ZARN_COSIM_SEED=N  runs only the random program of seed N, and keeps it
#   ZARN_COSIM_COUNT=N the number of random programs (300)
# Needs ghdl, python3; the netlist runs need yosys and iverilog.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/lib.sh
needs ghdl python3
netlist=netlist
missing_tools yosys iverilog
if [ ${#missing[@]} -gt 0 ]; then
  [ "${CI:-}" != true ] || die "the netlist runs need ${missing[*]}"
  echo "the netlist runs are skipped: not installed: ${missing[*]}"
  netlist=""
fi

build_tools
export ZARN_CHECK=$PWD/build-tools/zarn-check ZARN_SIM=$PWD/build-tools/zarn-sim
export SIMULATE=$PWD/hw/zarn-ghdl
hw=hw
ex=examples/hw
tmp=$(mktemp -d)
if [ -n "${ZARN_COSIM_SEED:-}" ]; then
  echo "the program of seed $ZARN_COSIM_SEED is kept in $tmp"
else
  trap 'rm -rf "$tmp"' EXIT
fi

# The random programs: program i of the run has seed 24000 + i.
seeds=$(seq 24000 $((24000 + ${ZARN_COSIM_COUNT:-300} - 1)))
[ -z "${ZARN_COSIM_SEED:-}" ] || seeds=$ZARN_COSIM_SEED
for seed in $seeds; do
  mkdir "$tmp/seed-$seed"
  python3 tests/cosim/gen_program.py "$seed" "$tmp/seed-$seed"
done

# Every example, with its stimuli; the board programs, which never halt, to
# a time-out; the programs of tests/cosim/programs; and the ROMs of
# tests/cosim/fault_roms.py, one per fault, by waveform.
example() {  # <folder> <source> <args...>
  local dir=$tmp/example-$1
  shift
  mkdir "$dir"
  cp "$1" "$dir/prog.zsf"
  cp examples/ZARN.HED "$dir/"
  shift
  echo "$*" >"$dir/args"
}
if [ -z "${ZARN_COSIM_SEED:-}" ]; then
  for src in examples/*.zsf $ex/programs/*.zsf $ex/board/*.zsf tests/cosim/programs/*.zsf; do
    name=$(basename "$src" .zsf)
    args="--clocks"
    if [ -e "$ex/stimuli/$name.stim" ]; then
      cp "$ex/stimuli/$name.stim" "$tmp/$name.stim"
      args+=" --stimuli $tmp/$name.stim"
    fi
    if [ -e "$ex/stimuli/$name.serial" ]; then
      cp "$ex/stimuli/$name.serial" "$tmp/$name.serial"
      args+=" --serial-in $tmp/$name.serial"
    fi
    # The bytes sent among the values on standard output.
    args+=" --serial-out -"
    case $src in $ex/board/*) args+=" --max-cycles 100000" ;; esac
    example "$name" "$src" $args
  done
  example demo-trace examples/demo.zsf --trace --clocks
  example demo-waves-ram examples/demo.zsf --clocks
  example demo-waves-regs examples/demo.zsf --clocks
  python3 tests/cosim/fault_roms.py "$tmp"
fi

# The netlist runs: the first five random programs that halt within 20000
# cycles; the waveforms of the next twenty that halt within 3000, the
# stacks in RAM and in flip-flops by turns. zarn-sim finds them.
net="" waves=""
for dir in "$tmp"/seed-*; do
  [ -e "$dir/args" ] || continue
  read -r -a args <"$dir/args"
  cycles=$(cd "$dir" && "$ZARN_SIM" "${args[@]}" --max-cycles 20000 prog 2>&1 >/dev/null |
           sed -n 's/^zarn-sim: halted after \([0-9]*\) cycles.*/\1/p' || true)
  [ -n "$cycles" ] || continue
  if [ -n "$netlist" ] && [ "$(wc -w <<<"$net")" -lt 5 ]; then
    net+=" $dir"
  elif [ "$cycles" -le 3000 ] && [ "$(wc -w <<<"$waves")" -lt 20 ]; then
    waves+=" $dir"
  fi
done

jobs=$(job_count)
{
  for dir in "$tmp"/seed-* "$tmp"/example-* "$tmp"/fault-*; do
    [ -d "$dir" ] || continue
    case " $net " in *" $dir "*) echo "$dir netlist"; continue ;; esac
    # The smallest ROMs, on the netlist too.
    case $dir in
      */example-empty | */example-narrow)
        [ -n "$netlist" ] && echo "$dir netlist" || echo "$dir"
        continue ;;
    esac
    case " $waves " in
      *" $dir "*) kinds=(ram regs); echo "$dir ${kinds[${dir##*-} % 2]}"; continue ;;
    esac
    case $dir in */example-demo-waves-* | */fault-*) echo "$dir ${dir##*-}"; continue ;; esac
    echo "$dir"
  done
} | xargs -P "$jobs" -L 1 bash tests/cosim/run_one.sh >"$tmp/results"

while read -r line; do
  fail "$(sed "s|^FAIL ||; s|$tmp/seed-\([0-9]*\)|seed \1 (ZARN_COSIM_SEED=\1)|" <<<"$line")"
done < <(grep '^FAIL' "$tmp/results" || true)
echo "$(grep -c '^ok' "$tmp/results" || true) runs equal, $(wc -w <<<"$net") of them also on" \
  "the netlist, $(wc -w <<<"$waves") also in their waveforms, and" \
  "$(find "$tmp" -maxdepth 1 -name 'fault-*' | wc -l) faulting ROMs by waveform"
finish "zarn-sim and zarn-ghdl agree"
