#!/usr/bin/env bash
# The proofs of the reference processor. hw/prove must prove the kit's
# processor; each deliberate fault of the table below, put into a copy of
# its VHDL, must be caught by the proof that should catch it, with one line
# that names the instruction or invariant, and leave a VCD and, for an
# instruction, a ROM that zarn-sim and the kit's zarn-ghdl run alike,
# instruction by instruction (to its HALT, or to the fault that the table
# says), with the received byte of the counterexample where it has one;
# where the instruction reads the input bits, with the stimuli file of the
# counterexample's beside it, which replays the fault: the zarn-ghdl of
# the copy with the fault runs it apart from them. The
# generated reference model being current is a CTest test
# (reference_model_current).
# Needs ghdl, yosys (with yosys-smtbmc), z3 and python3.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/lib.sh
needs ghdl yosys yosys-smtbmc z3 python3

build_tools
hw=hw
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The lines of a trace that show an instruction: cycle, clock, cell ...
trace_lines() { grep -E '^ +[0-9]+ +[0-9]+ +[0-9a-f]+ ' "$1" || true; }

status=0
"$hw/prove" --failed "$tmp/failed" >"$tmp/out" 2>"$tmp/err" || status=$?
if [ "$status" != 0 ]; then
  fail "prove fails on the kit's processor (status $status): $(cat "$tmp/err")"
elif ! grep -qx "prove: [0-9]* proofs hold" "$tmp/out"; then
  fail "prove says: $(cat "$tmp/out")"
else
  echo "ok: $(cat "$tmp/out")"
fi

# The faults: a name, the proofs run, the text that the line must hold, and
# the sed script that puts the fault into zarn_cpu.vhd (into another file
# of the kit after its name and ": "), or "yosys: " and commands that the
# mapping onto iCE40 cells runs first.
# Each row runs in a process of its own, as many side by side as there are
# processors (the proofs of a row are few; making its designs is most of
# its time); its lines are shown in the table's order.
check_fault() {
  local name=$1 only=$2 want=$3 edit=$4 kit=$tmp/kit-$1 file status line rom sim ghdl bad
  local extra=() stim=() serial=()
  failures=0
  mkdir "$kit"
  cp "$hw"/*.vhd "$hw"/zarn-ghdl "$hw"/rom-package "$hw"/source-lines "$hw"/put-whole.sh "$kit/"
  if [[ $edit == "yosys: "* ]]; then
    extra=(--synth-extra "${edit#yosys: }")
  else
    file=zarn_cpu.vhd
    if [[ $edit =~ ^([a-z_]+\.vhd):\ (.*)$ ]]; then
      file=${BASH_REMATCH[1]} edit=${BASH_REMATCH[2]}
    fi
    sed -i "$edit" "$kit/$file"
    if cmp -s "$hw/$file" "$kit/$file"; then
      fail "$name: the fault's edit changes nothing in $file"
      return "$failures"
    fi
  fi
  status=0
  "$hw/prove" --kit "$kit" --only "$only" --failed "$kit/failed" --jobs 1 "${extra[@]}" \
    >"$kit/out" 2>"$kit/err" || status=$?
  line=$(cat "$kit/err")
  if [ "$status" != 1 ]; then
    fail "$name: prove --only $only exits $status, want 1: $line"
  elif [ "$(wc -l <"$kit/err")" != 1 ] || [[ $line != "prove: $only"*"$want"* ]]; then
    fail "$name: the line does not name \"$want\": $line"
  elif ! ls "$kit/failed/"*.vcd >/dev/null 2>&1; then
    fail "$name: no VCD of the counterexample"
  else
    echo "ok: $name caught: ${line:0:100}..."
  fi
  for rom in "$kit/failed/"*.rom; do
    [ -e "$rom" ] || continue
    stim=() serial=()
    if [ -e "${rom%.rom}.stim" ]; then
      stim=(--stimuli "${rom%.rom}.stim")
    elif [[ $line == *", inputs "* ]]; then
      fail "$name: no stimuli file beside the ROM of a counterexample that reads the inputs"
    fi
    if [ -e "${rom%.rom}.serial" ]; then
      serial=(--serial-in "${rom%.rom}.serial")
    elif [[ $line == *", received byte "[0-9a-f]* ]]; then
      fail "$name: no serial input beside the ROM of a counterexample with a received byte"
    fi
    sim=0 ghdl=0 bad=0
    "$PWD/build-tools/zarn-sim" --trace --rom "$rom" "${stim[@]}" "${serial[@]}" \
      >"$kit/sim.out" 2>&1 </dev/null || sim=$?
    "$hw/zarn-ghdl" --trace "${stim[@]}" "${serial[@]}" "$rom" >"$kit/ghdl.out" 2>&1 </dev/null || ghdl=$?
    if [ "$sim" != "$ghdl" ] || [ "$sim" -gt 1 ] ||
       ! cmp -s <(trace_lines "$kit/sim.out") <(trace_lines "$kit/ghdl.out"); then
      fail "$name: zarn-sim ($sim) and zarn-ghdl ($ghdl) run the counterexample's ROM apart:" \
        "$(tail -n 1 "$kit/sim.out") / $(tail -n 1 "$kit/ghdl.out")"
    elif [ ${#stim[@]} != 0 ]; then
      "$kit/zarn-ghdl" --trace "${stim[@]}" "${serial[@]}" "$rom" >"$kit/bad.out" 2>&1 </dev/null || bad=$?
      if [ "$bad" = "$sim" ] && cmp -s <(trace_lines "$kit/sim.out") <(trace_lines "$kit/bad.out"); then
        fail "$name: with its inputs the counterexample's ROM runs on the processor with the fault as the table says"
      fi
    fi
  done
  return "$failures"
}

rows=() pids=()
while IFS='|' read -r name only want edit; do
  case $name in '#'*|'') continue ;; esac
  rows+=("$name")
  # A slot free first: no more rows at once than processors.
  while [ "$(jobs -rp | wc -l)" -ge "$(job_count)" ]; do sleep 1; done
  check_fault "$name" "$only" "$want" "$edit" >"$tmp/$name.log" 2>&1 &
  pids+=($!)
done <<'EOF'
# An instruction with a wrong result.
plus-carry|step-regs-PLUS|PLUS at|s/unsigned(n) + unsigned(t)/unsigned(n) + unsigned(t) + 1/
# A shift that loses the sign bit.
shr-sign|step-regs-SHR|SHR at|s/(t(15) \& t(15 downto 1))/('0' \& t(15 downto 1))/
# A depth off by one: a push onto a full stack that does not fault.
depth-limit|invariants-regs|the depths within their limits|s/d_over  <= d_push or d_room when dsp = STACK_DEPTH/d_over  <= d_push or d_room when dsp = STACK_DEPTH + 1/
# A fault not raised: RET with an empty return stack.
ret-empty|step-regs-RET|RET at|s/r_under <= r_need1 when rsp = 0 else '0'/r_under <= '0'/
# A fault with halted: a word that shares only the low bits of HALT.
halt-low-bits|step-regs-none|halted is 1 where the table says 0|s/elsif rom_q = HALT then/elsif c = low(HALT) then/
# A fault with out_valid: OUTP in the last cell, or a word with its low bits.
outp-fault-valid|invariants-regs|a fault comes without halted and out_valid|s/if error_now = '0' then/if dsp \/= 0 then/
# A halted processor whose T still changes.
stopped-t|invariants|a stopped processor keeps its state|/^  tops : process/,/end process tops/ s/elsif run = '1' then/else/
# A wait branch that takes the wrong input bit.
wait-bit|step-regs-JB1HI|JB1HI at|s/inputs(to_integer(unsigned(o(2 downto 1))))/inputs(to_integer(unsigned(o(1 downto 0))))/
# STORE that writes its address in place of the word under it.
store-word|step-regs-STORE|the data memory word|s/d => n, q => mem_q/d => t, q => mem_q/
# FETCH that reads the first word past the end of the data memory.
fetch-outside|step-regs-FETCH|FETCH at|s/above(t, MEM_SIZE - 1, MW)/above(t, MEM_SIZE, MW)/
# EMIT that goes on while the transmitter is busy, its byte lost.
emit-no-wait|step-regs-EMIT|EMIT at|/elsif c = low(EMIT) then/,/end if;/ s/wait_now <= '1'/wait_now <= '0'/
# EMIT that faults (an empty stack, or its next cell outside) and still
# hands its stale byte to the transmitter.
emit-fault-sends|step-regs-EMIT|EMIT at|s/send_en   <= send_now and run and not error_now;/send_en   <= send_now and run;/
# KEY that leaves the byte in the receive buffer.
key-keeps|step-regs-KEY|the received byte taken|s/take_en   <= take_now and run;/take_en   <= '0';/
# KEYQ that answers whether the transmitter is busy.
keyq-flag|step-regs-KEYQ|KEYQ at|s/io := fill(rx_ready);/io := fill(not rx_ready);/
# A stack in RAM that pops two words.
ram-pop|stacks|holds each entry at its place|zarn_stack.vhd: s/            p - 1 when pop = '1' else/            p - 2 when pop = '1' else/
# A stack in RAM of 32 words that shows the word before the one it writes.
ram-write-through|stacks|N is the word at its RAM's address|zarn_stack.vhd: s/          q <= d;/          q <= mem(to_integer(addr));/
# A data memory in RAM that writes the word after the one addressed.
ram-write-next|memories|the word at its address|zarn_memory.vhd: s/          mem(to_integer(addr)) <= d;/          mem(to_integer(addr + 1)) <= d;/
# A mapping that drops a case: the data stack's overflow.
drop-overflow|synthesis-regs|differ|yosys: cd zarn_cpu; connect -set d_over 1'b0; cd ..
# A mapping of the stacks' RAMs that reads the old word where one is written.
ram-old-word|synthesis-ram|in the netlist where GHDL's Verilog has|yosys: memory_dff; setparam -set TRANSPARENCY_MASK 1'b0 t:$memrd_v2
EOF
for i in "${!rows[@]}"; do
  row_failures=0
  wait "${pids[$i]}" || row_failures=$?
  cat "$tmp/${rows[$i]}.log"
  failures=$((failures + row_failures))
done

status=0
"$hw/prove" --only nothing >/dev/null 2>&1 || status=$?
[ "$status" = 1 ] || fail "prove --only with no such proof exits $status, want 1"
status=0
"$hw/prove" --jobs >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "prove with a wrong command line exits $status, want 2"

finish "all proof checks passed"
