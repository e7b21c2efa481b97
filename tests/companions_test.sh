#!/usr/bin/env bash
# The six programs alike, as tables: which ZARN.HED each one reads, for each
# place the header can be; and each one's --help, --version, wrong calls and
# exit statuses, each status held to what the program's manual page says of
# it. zarn-ghdl's runs need GHDL (skipped outside CI without it); zarn-fpga
# runs with stand-ins for its tools, which fail, so that its compile stage
# is all that it does; zarn-lsp's are a session of tests/lsp/lsp_compile.py
# in the folder (skipped where zarn-lsp was not built).
# Usage: companions_test.sh <build folder> <source folder>
set -uo pipefail
build=$(cd "$1" && pwd) src=$(cd "$2" && pwd -P)
source "$src/tests/lib.sh"
hw=$src/hw
export ZARN=$build/zarn
# Without links in its path: zarn-lsp names the folder it runs in as the
# host gives it.
work=$(cd "$(mktemp -d)" && pwd -P)
trap 'rm -rf "$work"' EXIT
version=$(sed -n 's/^project(zarn VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
have_ghdl=true
command -v ghdl >/dev/null || have_ghdl=false
[ "$have_ghdl" = true ] || [ "${CI:-}" != true ] || die "ghdl is not installed"

mkdir "$work/stand-ins"
for tool in ghdl yosys nextpnr-ice40 icepack; do
  printf '#!/bin/sh\nexit 1\n' >"$work/stand-ins/$tool"
  chmod +x "$work/stand-ins/$tool"
done

# run PROGRAM ARGS...: in the current folder, standard output to out,
# standard error to err, the exit status in $status.
run() {
  local program=$1
  shift
  local command=("$build/$program")
  case $program in
    zarn-ghdl) command=("$hw/zarn-ghdl") ;;
    zarn-fpga) command=(env PATH="$work/stand-ins:$PATH" ZARN_CACHE="$work/cache"
                        "$hw/zarn-fpga") ;;
    zarn-lsp:session) command=(python3 "$src/tests/lsp/lsp_compile.py" "$build/zarn-lsp") ;;
  esac
  status=0
  "${command[@]}" "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
}

# check WHAT STATUS STREAM LINE: the run's status, and LINE among the lines
# of the stream (out, err, or both: all); a LINE that ends in * is the
# beginning of one; "-" for no output at all.
check() {
  local what=$1 want=$2 stream=$3 line=$4
  local text
  case $stream in
    all) text=$(cat "$work/out" "$work/err") ;;
    *) text=$(cat "$work/$stream") ;;
  esac
  if [ "$status" != "$want" ]; then
    fail "$what: status $status, want $want; $(cat "$work/err")"
  elif [ "$line" = - ]; then
    [ -z "$(cat "$work/out" "$work/err")" ] ||
      fail "$what: wants no output, wrote: $(cat "$work/out" "$work/err")"
  elif ! awk -v want="$line" '
      want ~ /\*$/ { if (index($0, substr(want, 1, length(want) - 1)) == 1) found = 1; next }
      $0 == want { found = 1 }
      END { exit !found }' <<<"$text"; then
    fail "$what: no line '$line' on $stream: $text"
  fi
}

echo "-- which header: the current folder's, as zarn reads it"
# Two headers: the bundled one, and one that also names LED for OUT. The
# program sub/p.zsf writes 5 to LED. The places:
#   here    the current folder's header has LED, the program's folder's not
#   beside  no header in the current folder; the program's folder's has LED
#   plain   the current folder's header has no LED, the program's has
#   none    no header in either folder
# zarn-lsp takes the current folder for the workspace folder, and where it
# has no header the nearest one at or above the program, which it names.
sed 's/^END$/LED OUTP\nEND/' "$src/examples/ZARN.HED" >"$work/led.hed"
for place in here beside plain none; do
  mkdir -p "$work/$place/sub"
  echo ': main 5 LED ;' >"$work/$place/sub/p.zsf"
done
cp "$work/led.hed" "$work/here/ZARN.HED"
cp "$src/examples/ZARN.HED" "$work/here/sub/ZARN.HED"
cp "$work/led.hed" "$work/beside/sub/ZARN.HED"
cp "$src/examples/ZARN.HED" "$work/plain/ZARN.HED"
cp "$work/led.hed" "$work/plain/sub/ZARN.HED"
unknown="sub/p.zsf:1:10: error: unknown word 'LED'; nothing compiled for it"
bundled="no ZARN.HED in the current folder: compiling with $src/examples/ZARN.HED"
while IFS='|' read -r place program want stream line; do
  [ "$program" != zarn-ghdl ] || [ "$have_ghdl" = true ] || continue
  [ "$program" != zarn-lsp:session ] || [ -x "$build/zarn-lsp" ] || continue
  cd "$work/$place" || die "no $work/$place"
  args=(sub/p)
  [ "$program" != zarn-fpga ] || args+=(icestick)
  run "$program" "${args[@]}"
  check "$program sub/p ($place)" "$want" "$stream" "${line//@/$unknown}"
done <<EOF
here|zarn|0|all|Created .rom file*
here|zarn-check|0|all|-
here|zarn-sim|0|out|5
here|zarn-ghdl|0|out|5
here|zarn-fpga|1|err|zarn-fpga: compiling done in *
here|zarn-lsp:session|0|all|-
beside|zarn|1|all|problem opening .HED file
beside|zarn-check|2|err|zarn-check: cannot open ZARN.HED: No such file or directory
beside|zarn-sim|1|err|zarn-sim: cannot open ZARN.HED: No such file or directory
beside|zarn-ghdl|1|err|zarn-ghdl: $bundled
beside|zarn-fpga|1|err|zarn-fpga: $bundled
beside|zarn-lsp:session|0|err|zarn-lsp: no ZARN.HED in the workspace folder $work/beside: compiling $work/beside/sub/p.zsf with $work/beside/sub/ZARN.HED
plain|zarn|0|all|LED  <--What?*
plain|zarn-check|1|err|@
plain|zarn-sim|1|err|@
plain|zarn-ghdl|1|err|@
plain|zarn-fpga|1|err|@
plain|zarn-lsp:session|1|err|@
none|zarn|1|all|problem opening .HED file
none|zarn-lsp:session|1|err|sub/p.zsf:1:1: error: no ZARN.HED in the folder of this file or above it in the workspace
EOF

echo "-- help, version, wrong calls and exit statuses, as the manual pages say"
# The text of the EXIT STATUS entry for a status in a manual page, on one
# line, with the requests, quotes and escapes of roff taken out.
page_entry() {
  awk -v want="$2" '
    /^\.SH/ { in_status = ($0 ~ /EXIT STATUS/); current = ""; next }
    !in_status { next }
    /^\.TP/ { tag = 1; next }
    /^\.PP/ { current = ""; next }
    tag { tag = 0; sub(/^\.B +/, ""); current = $0; next }
    current == want { sub(/^\.[A-Z]+ */, ""); gsub(/"/, ""); text = text " " $0 }
    END { print text }' "$1" | sed 's/\\-/-/g; s/\\f[BIRP]//g; s/\\&//g' | tr -s ' '
}
mkdir "$work/calls"
cd "$work/calls" || die "no $work/calls"
cp "$src/examples/ZARN.HED" .
echo ': main 3 OUT ;' >three.zsf
echo ': main DUPP ;' >bad.zsf
echo '2147483648 0001' >big.stim
most="from 1 to 999999999"
# program|arguments|status|stream|a line of it (see check)|what its page says of the status
while IFS='|' read -r program args want stream line page; do
  [ -n "$program" ] || continue
  [ "$program" != zarn-lsp ] || [ -x "$build/zarn-lsp" ] || continue
  case $program in
    zarn-ghdl:ghdl) [ "$have_ghdl" = true ] || continue; program=zarn-ghdl ;;
  esac
  # shellcheck disable=SC2086
  run "$program" $args
  check "$program $args" "$want" "$stream" "${line//VERSION/$version}"
  manual=$src/$program.1
  entry=$(page_entry "$manual" "$want")
  grep -qiF -- "$page" <<<"$entry" ||
    fail "$program.1 says of status $want '$entry', not '$page' ($program $args)"
done <<EOF
zarn||1|out|At DOS prompt, type:  zarn <.zsf_filename> (No ext)|No argument was given
zarn|three|0|all|Created .rom file*|The ROM file was written
zarn-check|--help|0|out|usage: zarn-check [--werror] [--listing] [--] NAME|--help
zarn-check|--version|0|out|zarn-check VERSION|--version
zarn-check|three.zsf|0|all|-|No error
zarn-check|bad|1|err|bad.zsf:1:8: error: unknown word 'DUPP'; nothing compiled for it|At least one error
zarn-check||2|err|usage: zarn-check [--werror] [--listing] [--] NAME|no name was given
zarn-check|--werorr three|2|err|zarn-check: unknown option '--werorr'|an option is unknown
zarn-sim|--help|0|out|usage: zarn-sim [--stimuli FILE] [--max-cycles N] [--vcd FILE] [--trace]|--help
zarn-sim|--version|0|out|zarn-sim VERSION|--version
zarn-sim|three.zsf|0|err|zarn-sim: halted after 4 cycles|The program halted
zarn-sim|--max-cycles 3 three|1|err|zarn-sim: to allow more, raise --max-cycles (now 3, at most 999999999)|did not halt within the cycles
zarn-sim|bad|1|err|bad.zsf:1:8: error: unknown word 'DUPP'; nothing compiled for it|could not be compiled
zarn-sim|--stimuli none.stim three|1|err|zarn-sim: cannot read the stimuli file none.stim|a stimuli file
zarn-sim|--stimuli big.stim three|1|err|zarn-sim: bad line 1 in big.stim: want a cycle from 0 to 2147483647, not below the one before, and four bits|a stimuli file
zarn-sim|--max-cycles 0 three|2|err|zarn-sim: --max-cycles wants a number $most|an option's value
zarn-sim|--max-cycles 1000000000 three|2|err|zarn-sim: --max-cycles wants a number $most|an option's value
zarn-sim|--clock 48 three|2|err|zarn-sim: --clock wants a frequency such as 48MHz|an option's value
zarn-sim|--bogus three|2|err|usage: zarn-sim [--stimuli FILE] [--max-cycles N] [--vcd FILE] [--trace]|command line was wrong
zarn-lsp|--help|0|out|usage: zarn-lsp [--stdio]|--help
zarn-lsp|--version|0|out|zarn-lsp VERSION|--version
zarn-lsp|--bogus|2|err|usage: zarn-lsp [--stdio]|an unknown argument
zarn-ghdl|--help|0|out|usage: zarn-ghdl [--stimuli FILE] [--max-cycles N] [--vcd FILE] [--trace]|--help
zarn-ghdl|--version|0|out|zarn-ghdl VERSION|--version
zarn-ghdl|--max-cycles 0 three|2|err|zarn-ghdl: --max-cycles wants a number $most|The arguments are wrong
zarn-ghdl|--bogus three|2|err|usage: zarn-ghdl [--stimuli FILE] [--max-cycles N] [--vcd FILE] [--trace]|The arguments are wrong
zarn-ghdl:ghdl|three.zsf|0|err|zarn-ghdl: halted after 4 cycles|The program halted
zarn-ghdl:ghdl|--max-cycles 3 three|1|err|zarn-ghdl: to allow more, raise --max-cycles (now 3, at most 999999999)|did not halt in time
zarn-ghdl:ghdl|bad|1|err|zarn-ghdl: zarn-check reported problems in bad.zsf|the source has problems
zarn-fpga|--help|0|out|usage: zarn-fpga [--program] [--no-cache] [--keep DIR] [--] <name> <board>|--help
zarn-fpga|--version|0|out|zarn-fpga VERSION|--version
zarn-fpga|three|2|err|usage: zarn-fpga [--program] [--no-cache] [--keep DIR] [--] <name> <board>|The arguments are wrong
zarn-fpga|three.zsf nexys|2|err|zarn-fpga: unknown board nexys: icestick or hx8k|The arguments are wrong
zarn-fpga|bad icestick|1|err|zarn-fpga: compiling failed|The program has problems
zarn-fpga|bad icestick|1|err|zarn-fpga: zarn-check reported problems in bad.zsf|The program has problems
zarn-fpga|three icestick|1|err|zarn-fpga: GHDL could not synthesize zarn_board|a tool failed
EOF

finish "companions: pass"
