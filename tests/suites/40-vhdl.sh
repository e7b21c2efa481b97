#!/usr/bin/env bash
# The ROM in a VHDL toolchain. GHDL analyses the ROM of every golden case
# whose names the reference processor defines, and must reject broken
# fragments; compiled programs run on the reference processor and must write
# their expected output and halt, and faulty runs must fail.
# Needs ghdl.
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v ghdl >/dev/null; then
  if [ "${CI:-}" = true ]; then
    echo "FAIL: ghdl is not installed" >&2
    exit 1
  fi
  echo "skipped: ghdl is not installed"
  exit 0
fi

cmake -S . -B build-hw -DZARN_WERROR=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-hw --target zarn -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
export ZARN=$PWD/build-hw/zarn
hw=examples/hw
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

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
sed -nE 's/^ *constant +([A-Za-z0-9_]+) *:.*/\1/p' "$hw/zarn_isa.vhd" |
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
# Runs one program; its output must equal expected/<name>.out and it must
# halt. A stimuli file of the same name drives the inputs.
run_program() {
  local src=$1 name
  name=$(basename "$src" .zsf)
  local expected=$hw/expected/$name.out stim=$hw/stimuli/$name.stim
  local args=()
  [ -e "$stim" ] && args=(--stimuli "$stim")
  if [ ! -e "$expected" ]; then
    fail "$src has no expected output $expected"
  elif ! "$hw/simulate" "${args[@]}" "$src" >"$tmp/out" 2>"$tmp/err"; then
    cat "$tmp/err" >&2
    fail "$src did not halt cleanly"
  elif ! diff "$expected" "$tmp/out" >"$tmp/diff"; then
    cat "$tmp/diff" >&2
    fail "$src wrote other values than $expected"
  else
    echo "ok: $src ($(tr '\n' ' ' <"$tmp/out"))"
  fi
}
[ "$(tr '\n' ' ' <"$hw/expected/demo.out")" = "1 0 1 0 1 0 1 " ] ||
  fail "the demo's expected output is not 1 0 1 0 1 0 1"
for src in examples/*.zsf "$hw"/programs/*.zsf; do
  run_program "$src"
done

echo "-- faulty runs fail"
# Each case: what must appear on standard error | the program, or a sed
# edit of the demo's ROM when it begins with "rom:" | simulate's options.
while IFS='|' read -r message program options; do
  if [[ $program == rom:* ]]; then
    sed -E "${program#rom:}" "$good" >"$tmp/fault.rom"
    target=$tmp/fault.rom
  else
    printf '%s\n' "$program" >"$tmp/fault.zsf"
    target=$tmp/fault.zsf
  fi
  # shellcheck disable=SC2086
  if "$hw/simulate" $options "$target" >"$tmp/out" 2>"$tmp/err"; then
    fail "'$program' halted; want a failure with '$message'"
  elif ! grep -qF "$message" "$tmp/err"; then
    cat "$tmp/err" >&2
    fail "'$program' failed without '$message'"
  fi
done <<'EOF'
data stack underflow|: main DROP ;|
data stack overflow|: main BEGIN 1 AGAIN ;|
return stack underflow|: main R> ;|
return stack overflow|: sink sink ; : main sink ;|
no halt within 200 cycles|: main BEGIN 0 UNTIL ;|--max-cycles 200
unknown instruction X"0007"|rom:s/X"0015"/X"0025"/|
cell 256 is outside the ROM|rom:s/X"0015"/X"0100"/|
zarn reported problems|: main DUPP ;|
cannot read the stimuli file|: main ;|--stimuli /nonexistent/stim
EOF

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "all VHDL checks passed"
