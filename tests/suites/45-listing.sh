#!/usr/bin/env bash
# The listing on the reference processor: with NAME.lst beside the program,
# simulate names the source line of the cell where a run fails, whether it
# runs the source or its ROM, and says so when the listing is not the
# program's.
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

build=$PWD/build-listing
cmake -S . -B "$build" -DZARN_WERROR=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target zarn zarn-check -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
export ZARN=$build/zarn
simulate=$PWD/examples/hw/simulate
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# simulate with these arguments must fail with this text on standard error.
fails_with() {
  local want=$1
  shift
  if "$simulate" "$@" >/dev/null 2>"$tmp/err"; then
    fail "simulate $* halted"
  elif ! grep -qF -- "$want" "$tmp/err"; then
    cat "$tmp/err" >&2
    fail "simulate $* does not report: $want"
  fi
}

cp examples/ZARN.HED "$tmp/"
cd "$tmp"
printf ': main\n  1 2 + + ;\n' >fault.zsf
"$build/zarn-check" --listing fault
"$ZARN" fault </dev/null >/dev/null
under='data stack underflow at cell 7 (fault.zsf:2) (PLUS); depths 1 0, T 0003, N -, R -'
fails_with "$under" fault.zsf
fails_with "$under" fault.rom
# An edit after the listing: the cells are the same, the lines may not be.
printf '\\ moved down a line\n: main\n  1 2 + + ;\n' >fault.zsf
fails_with 'fault.lst is not the listing of this program: run zarn-check --listing again' fault.zsf
grep -qF 'at cell 7 (PLUS)' "$tmp/err" || fail "a stale listing named a line"
# A listing newer than its source, of other cells than the ROM's.
printf ': main\n  1 2 3 + + + ;\n' >fault.zsf
"$ZARN" fault </dev/null >/dev/null
touch fault.lst
fails_with 'fault.lst is not the listing of this program: run zarn-check --listing again' fault.rom
grep -qF 'at cell a (PLUS)' "$tmp/err" || fail "a listing of other cells named a line"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "simulate names the source lines of a listing"
