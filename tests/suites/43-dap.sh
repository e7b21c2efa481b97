#!/usr/bin/env bash
# zarn-sim --dap through the Debug Adapter Protocol's own test client,
# @vscode/debugadapter-testsupport, installed from the npm registry into
# build-dap/ at the version that tests/dap/package-lock.json pins: every
# request, the events and errors, and the table of sessions that --debug
# and the adapter run alike (tests/dap/dap_client_test.js).
# Needs node and npm (nodejs, npm), and the npm registry.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
source tests/lib.sh
needs node npm

build_tools
sim=$root/build-tools/zarn-sim
"$sim" --dap </dev/null || die "zarn-sim was built without --dap (nlohmann-json3-dev?)"
out=$root/build-dap
mkdir -p "$out/node"
cp tests/dap/package.json tests/dap/package-lock.json "$out/node/"
(cd "$out/node" && npm ci --no-audit --no-fund --loglevel=error) || die "npm ci of the test client"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/ZARN.HED tests/debug/buttons.zsf tests/debug/buttons.stim tests/debug/nested.zsf "$work/"
printf '0 0001\n30 0010\n' >"$work/press.stim"
printf 'zero 0001\n' >"$work/bad.stim"
# KEY takes the bytes of the serial port, ! puts them in the data memory.
printf ': main\n  KEY DUP 1 + EMIT 16 !\n  7 17 ! ;\n' >"$work/mem.zsf"
printf 'AB' >"$work/mem.bin"
printf '5 41 42\n' >"$work/mem.ser"
# The quick start's board program: a second a light.
cat >"$work/lights.zsf" <<'ZSF'
\ lights.zsf: a traffic light on the output port: 1 red, 2 amber, 4 green
: light  ( n -- )  OUT  400 FOR 60000 FOR NEXT NEXT ;
: cycle  1 light  3 light  4 light  2 light ;
: main   cycle  1 OUT ;
ZSF
(cd "$work" && "$ZARN" buttons </dev/null >/dev/null && cp buttons.rom bare.rom &&
  "$root/build-tools/zarn-check" --listing buttons >/dev/null 2>&1) || die "the ROMs of the test"
NODE_PATH=$out/node/node_modules node tests/dap/dap_client_test.js "$sim" "$work" ||
  die "zarn-sim --dap through the test client"
finish "zarn-sim --dap: as expected through the test client"
