#!/usr/bin/env bash
# The hardware scripts under hard conditions: names with blanks, a leading -
# and shell characters through compile, zarn-ghdl and zarn-fpga; a full file
# system (outputs whole or unchanged); a TMPDIR with a
# blank and a yosys reached through a link for zarn-ghdl --netlist; Ctrl-C
# leaving nothing in TMPDIR; the largest ROM of each board; a cache that
# cannot be written. zarn-fpga runs with stand-ins for GHDL, yosys and
# nextpnr (a real placed design of one wire) and the real icepack. Every
# run has a time limit, and Ctrl-C is sent to runs whose SIGINT is reset,
# so that the suite neither hangs nor depends on how it was started.
# Needs ghdl, yosys, nextpnr-ice40, icepack, iverilog, vvp and python3;
# the full file systems need root (mount -t tmpfs).
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/lib.sh
needs ghdl yosys nextpnr-ice40 icepack iverilog vvp python3

build_tools
hw=$PWD/hw
ex=$PWD/examples/hw
tmp=$(mktemp -d)
full=$tmp/full mounted=$tmp/cache-mount
trap 'for m in "$full" "$mounted"; do mountpoint -q "$m" && umount "$m"; done; rm -rf "$tmp"' EXIT

# A run of a script or a tool ends within five minutes, or fails.
limited() { timeout -k 5 300 "$@"; }

# The reference: the demo's ROM and output under its own name.
limited "$hw/compile" examples/demo.zsf "$tmp/demo.rom"
expected=$(cat "$ex/expected/demo.out")

# Stand-ins for zarn-fpga's flow: GHDL and yosys do nothing but leave the
# statistics; nextpnr writes a real placed design; icepack is the real one,
# run once the file system at $FILL (when set) is full.
mkdir "$tmp/stand-ins"
printf 'module top(output o); assign o = 1; endmodule\n' >"$tmp/one.v"
(cd "$tmp" && limited yosys -q -p 'synth_ice40 -top top -json one.json' one.v &&
   limited nextpnr-ice40 -q --hx1k --package tq144 --json one.json --asc one.asc) \
  >/dev/null 2>&1 || die "no placed design for the stand-in nextpnr"
printf '#!/bin/sh\nexit 0\n' >"$tmp/stand-ins/ghdl"
cat >"$tmp/stand-ins/yosys" <<'EOF'
#!/bin/sh
[ "$1" != -V ] || { echo 'Yosys stand-in'; exit 0; }
: >"$(dirname -- "$3")/zarn_board.stat"
EOF
cat >"$tmp/stand-ins/nextpnr-ice40" <<EOF
#!/bin/sh
[ "\$1" != --version ] || { echo 'nextpnr stand-in'; exit 0; }
while [ \$# -gt 0 ]; do [ "\$1" = --asc ] && cp "$tmp/one.asc" "\$2"; shift; done
printf 'Info: Device utilisation:\nInfo: \tICESTORM_LC: 1/1280 0%%\n\n'
echo "Info: Max frequency for clock 'clk': 60.00 MHz (PASS at 48.00 MHz)"
exit 0
EOF
cat >"$tmp/stand-ins/icepack" <<EOF
#!/bin/sh
[ -z "\${FILL:-}" ] || cat /dev/zero >"\$FILL/filler" 2>/dev/null
exec $(command -v icepack) "\$@"
EOF
chmod +x "$tmp/stand-ins"/*
# A run of zarn-fpga ends within two minutes, or fails.
fpga() { fpga_cached --no-cache "$@"; }
fpga_cached() { env PATH="$tmp/stand-ins:$PATH" timeout -k 5 120 "$hw/zarn-fpga" "$@"; }

echo "-- names taken as given"
# Each name: a folder and a program name, written in the folder as given;
# every script must take it and give the demo's ROM, output and bitstream.
while IFS='|' read -r dir prog; do
  mkdir -p "$tmp/names/$dir"
  cp examples/demo.zsf "$tmp/names/$dir/$prog.zsf"
  where="$dir/$prog"
  (
    cd "$tmp/names"
    limited "$hw/compile" "$where.zsf" "$where.rom" "$where.lst" 2>"$tmp/err" &&
      cmp -s -- "$where.rom" "$tmp/demo.rom" && [ -s "$where.lst" ] ||
      { cat "$tmp/err" >&2; exit 1; }
  ) || fail "compile of '$where'"
  for form in dot dashes; do
    args=("./$where")
    [ "$form" = dot ] || args=(-- "$where")
    out=$(cd "$tmp/names" && limited "$hw/zarn-ghdl" "${args[@]}" 2>"$tmp/err") &&
      [ "$out" = "$expected" ] ||
      { cat "$tmp/err" >&2; fail "zarn-ghdl ${args[*]}"; }
  done
  (cd "$tmp/names" && fpga -- "$where" icestick >/dev/null 2>"$tmp/err") &&
    [ -s "$tmp/names/$where-icestick.bin" ] ||
    { cat "$tmp/err" >&2; fail "zarn-fpga -- '$where' icestick"; }
done <<'EOF'
.|-prog
-dir|-prog
a b|my prog
$(touch x);y|'q' *
EOF
[ ! -e "$tmp/names/x" ] || fail "a name ran as a command"

echo "-- outputs through links"
# compile's ROM and listing and zarn-ghdl's VCD through a link to a file
# not there yet and to one that is: the links stay, the files get the bytes.
mkdir "$tmp/links-out"
cp examples/demo.zsf "$tmp/links-out/"
(
  cd "$tmp/links-out" || exit 1
  ln -s later.rom demo.rom && ln -s older.lst demo.lst && ln -s later.vcd demo.vcd
  echo old >older.lst
  "$hw/compile" demo.zsf demo.rom demo.lst 2>"$tmp/err" && cmp -s later.rom "$tmp/demo.rom" &&
    grep -q '^Listing of' older.lst || { cat "$tmp/err" >&2; exit 1; }
  "$hw/zarn-ghdl" --vcd demo.vcd demo.zsf >/dev/null 2>"$tmp/err" &&
    grep -q '^\$enddefinitions' later.vcd || { cat "$tmp/err" >&2; exit 2; }
  [ -L demo.rom ] && [ -L demo.lst ] && [ -L demo.vcd ] || exit 3
) || fail "outputs through links (step $?)"

echo "-- permissions of the outputs"
# One rule for compile and zarn-ghdl --vcd: a file replaced keeps its
# permissions, a new one gets the umask's.
mkdir "$tmp/modes"
cp examples/demo.zsf "$tmp/modes/"
(
  cd "$tmp/modes" && umask 022 && touch demo.rom demo.vcd && chmod 600 demo.rom demo.vcd &&
    "$hw/compile" demo.zsf demo.rom demo.lst 2>"$tmp/err" &&
    "$hw/zarn-ghdl" --vcd demo.vcd demo.zsf >/dev/null 2>"$tmp/err" &&
    modes=$(stat -c '%n %a' demo.rom demo.lst demo.vcd | tr '\n' ' ') &&
    [ "$modes" = "demo.rom 600 demo.lst 644 demo.vcd 600 " ] ||
    { cat "$tmp/err" >&2; echo "modes: ${modes:-}" >&2; exit 1; }
) || fail "permissions of the outputs"

echo "-- zarn-ghdl --netlist: a TMPDIR with a blank, yosys through a link"
mkdir "$tmp/t dir" "$tmp/links"
ln -s "$(command -v yosys)" "$tmp/links/yosys"
for setting in "TMPDIR=$tmp/t dir" "PATH=$tmp/links:$PATH"; do
  out=$(env "$setting" timeout -k 5 300 "$hw/zarn-ghdl" --netlist examples/demo 2>"$tmp/err") &&
    [ "$out" = "$expected" ] ||
    { cat "$tmp/err" >&2; fail "zarn-ghdl --netlist with ${setting%%=*} ${setting#*=}"; }
done

echo "-- Ctrl-C"
# SIGINT to the script's process group once a scratch file shows: yosys's
# ABC folder, GHDL's waveforms of a program that never halts. The run must
# end within 30 s of it, and nothing may stay in TMPDIR. SIGINT is reset
# for the run: a suite started in the background (nohup ... &) has it
# ignored, and so would the run, which then never ends.
echo ': main 7 BEGIN 0 UNTIL ;' >"$tmp/loop.zsf"
while IFS='|' read -r shows args; do
  rm -rf "$tmp/int" && mkdir "$tmp/int"
  read -ra words <<<"$args"
  set -m
  TMPDIR=$tmp/int env --default-signal=INT "$hw/zarn-ghdl" "${words[@]//@/$tmp}" \
    >/dev/null 2>&1 &
  pid=$!
  set +m
  for _ in $(seq 600); do
    [ -z "$(find "$tmp/int" -name "$shows" 2>/dev/null)" ] || break
    sleep 0.1
  done
  kill -INT -- "-$pid" 2>/dev/null || true
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL -- "-$pid" 2>/dev/null || true
    fail "Ctrl-C at $shows did not end the run within 30 s"
  fi
  wait "$pid" 2>/dev/null || true
  left=$(ls -A "$tmp/int")
  [ -z "$left" ] || fail "Ctrl-C at $shows left in TMPDIR: $left"
done <<'EOF'
yosys-abc-*|--netlist examples/demo
*.vcd|--max-cycles 999999999 --vcd @/int/loop.vcd @/loop
EOF

echo "-- the largest ROM of each board"
# A ROM of exactly the board's most cells is taken, one more is refused
# before any tool runs.
while IFS='|' read -r cells board message; do
  python3 "$hw/ice40/rom-swap" random "$cells" 1 >"$tmp/size.rom"
  rm -f "$tmp/size-$board.bin"
  if [ -z "$message" ]; then
    fpga "$tmp/size.rom" "$board" >"$tmp/out" 2>"$tmp/err" &&
      grep -q "size.rom on $board: $cells cells of ROM" "$tmp/out" &&
      [ -s "$tmp/size-$board.bin" ] ||
      { cat "$tmp/err" >&2; fail "a ROM of $cells cells on the $board"; }
  elif fpga "$tmp/size.rom" "$board" >/dev/null 2>"$tmp/err" ||
       ! grep -qxF "zarn-fpga: size has $cells cells; $message" "$tmp/err"; then
    cat "$tmp/err" >&2
    fail "a ROM of $cells cells on the $board is not refused with '$message'"
  fi
done <<'EOF'
2048|icestick|
2049|icestick|the icestick holds at most 2048: use hx8k
8192|hx8k|
8193|hx8k|the hx8k holds at most 8192
EOF

echo "-- a cache that cannot be written"
# The whole flow instead, with a message; nothing is written outside the
# cache, the work folder in TMPDIR and the bitstream beside the ROM, and
# nothing is left in the cache or TMPDIR. Root runs without the power to
# override permissions, so that a mode stops it too. Each case: whether it
# needs root (a file system of its own) | what makes the cache $c so.
confined=()
[ "$(id -u)" != 0 ] ||
  confined=(setpriv --inh-caps=-all --bounding-set=-dac_override,-dac_read_search,-fowner --)
while IFS='|' read -r root_only setup; do
  if [ "$root_only" = yes ] && [ "$(id -u)" != 0 ]; then
    [ "${CI:-}" != true ] || fail "the cache '$setup' needs root in CI"
    echo "skipped: the cache '$setup' needs root"
    continue
  fi
  run=$tmp/cache-run c=$tmp/cache-dir
  [ "$root_only" = no ] || c=$mounted
  rm -rf "$run" "$tmp/cache-dir" && mkdir -p "$run/tmp" "$tmp/cache-dir" "$mounted"
  cp "$tmp/demo.rom" "$run/"
  eval "$setup"
  before=$(ls -A "$c") top=$(ls -A /)
  if ! ZARN_CACHE=$c TMPDIR=$run/tmp "${confined[@]}" env PATH="$tmp/stand-ins:$PATH" \
         timeout -k 5 120 "$hw/zarn-fpga" "$run/demo.rom" icestick >"$tmp/out" 2>"$tmp/err" ||
     ! grep -qxF "zarn-fpga: cannot write the cache $c; the whole flow instead" "$tmp/err"; then
    cat "$tmp/err" >&2
    fail "zarn-fpga with the cache '$setup' did not run the whole flow with its message"
  fi
  chmod 755 "$c" 2>/dev/null || true
  [ "$(ls -A /)" = "$top" ] || fail "zarn-fpga with the cache '$setup' wrote into /: $(ls -A /)"
  [ "$(ls -A "$c")" = "$before" ] || fail "zarn-fpga with the cache '$setup' left in it: $(ls -A "$c")"
  [ -z "$(ls -A "$run/tmp")" ] ||
    fail "zarn-fpga with the cache '$setup' left in TMPDIR: $(ls -A "$run/tmp")"
  [ "$(ls -A "$run" | tr '\n' ' ')" = "demo-icestick.bin demo.rom tmp " ] ||
    fail "zarn-fpga with the cache '$setup' left beside the ROM: $(ls -A "$run")"
  ! mountpoint -q "$mounted" || umount "$mounted"
done <<'EOF'
no|chmod 555 "$c"
no|chmod 000 "$c"
yes|mount -t tmpfs -o ro tmpfs "$c"
yes|mount -t tmpfs -o size=64k tmpfs "$c" && { cat /dev/zero >"$c/filler" 2>/dev/null || true; }
yes|mount -t tmpfs -o nr_inodes=2 tmpfs "$c" && touch "$c/filler"
EOF

echo "-- a full file system"
if [ "$(id -u)" != 0 ]; then
  [ "${CI:-}" != true ] || fail "the full file system needs root in CI"
  echo "skipped: the full file system needs root"
else
  mkdir "$full"
  mount -t tmpfs -o size=1m tmpfs "$full"
  # compile: a ROM of 2301 cells (36 KB) over an old one on a file system
  # with no room left: the old ROM stays, nothing else is left.
  for i in $(seq 766); do echo '1 OUT'; done |
    { echo ': main'; cat; echo ';'; } >"$tmp/lights.zsf"
  echo old >"$full/lights.rom"
  cat /dev/zero >"$full/filler" 2>/dev/null || true
  if limited "$hw/compile" "$tmp/lights.zsf" "$full/lights.rom" 2>"$tmp/err"; then
    fail "compile onto a full file system succeeded"
  fi
  [ "$(cat "$full/lights.rom")" = old ] ||
    fail "compile onto a full file system changed the old ROM"
  [ "$(ls -A "$full")" = "$(printf 'filler\nlights.rom')" ] ||
    fail "compile onto a full file system left: $(ls -A "$full")"
  rm -f "$full"/*
  # zarn-fpga: the file system of TMPDIR and the program is full when
  # icepack writes (icepack exits 0 all the same): no bitstream, no "wrote", no scratch.
  cp "$tmp/demo.rom" "$full/demo.rom"
  if FILL=$full TMPDIR=$full fpga "$full/demo.rom" icestick >"$tmp/out" 2>"$tmp/err"; then
    fail "zarn-fpga on a full file system succeeded: $(cat "$tmp/err")"
  fi
  ! grep wrote "$tmp/out" "$tmp/err" || fail "zarn-fpga on a full file system wrote a bitstream"
  left=$(cd "$full" && ls -A | grep -vxE 'filler|demo\.rom|demo-icestick\.log' || true)
  [ -z "$left" ] || fail "zarn-fpga on a full file system left: $left"
fi

finish "hardware scripts: all passed"
