#!/usr/bin/env bash
# zarn in a user's build and editor, as docs/build-integration.md shows it,
# with the very CMakeLists.txt, Makefile, program, vim line and VS Code
# tasks of that page. zarn is installed with cmake --install and the tree is
# then moved, so nothing may depend on where it was installed.
#   the CMake package  with the Makefile and the Ninja generators: builds
#                      the program into the VHDL package zarn_rom, which
#                      GHDL analyses; an unchanged project builds nothing,
#                      an edited source or header builds again; a mistake
#                      fails at its file:line:column and leaves no VHDL;
#                      zarn and zarn-check come from the package's own bin/;
#                      WERROR, HEAD and TAIL, a mistake in the header;
#                      zarn_add_rom_test's tests pass and fail as they should
#   the Make rule      the same steps
#   vim and VS Code    the errorformat, :compiler zarn-check and the
#                      problem matchers read zarn-check's diagnostics, and
#                      those of a failed build, on their lines and columns
#   highlighting       vim's syntax and the TextMate grammar mark the words
#                      of a sample as tests/integration/highlight/expected
#   the bitstream     zarn_add_bitstream with both generators: zarn-fpga's
#                     bitstream of the ROM, made again only for a new ROM;
#                     its -program target hands it to iceprog
# Needs cmake, make, ninja (ninja-build), vim, python3, ghdl, yosys,
# nextpnr-ice40 and icepack (fpga-icestorm).
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$(pwd)
build=$repo/build-release

source tests/lib.sh
needs cmake make ninja vim python3 ghdl yosys nextpnr-ice40 icepack

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

docs=docs/build-integration.md
block() { python3 tests/integration/doc_block.py "$docs" "$@"; }
# Shows a log that a check is about, and fails.
fail_log() {
  local log=$1
  shift
  cat "$log" >&2
  die "$@"
}
# Runs vim on nothing but the installed files and the given commands.
run_vim() {
  vim -N -u NONE -i NONE -es --cmd "set runtimepath^=$prefix/share/zarn/vim" \
    --cmd "filetype on" --cmd "syntax on" "$@" </dev/null
}

build_release
cmake --install "$build" --prefix "$work/staged" >/dev/null
prefix=$work/zarn
mv "$work/staged" "$prefix"
for f in bin/zarn bin/zarn-check bin/zarn-sim lib/cmake/zarn/zarnConfig.cmake \
         lib/cmake/zarn/zarnConfigVersion.cmake \
         share/zarn/vim/syntax/zsf.vim share/zarn/vim/ftdetect/zsf.vim \
         share/zarn/vim/compiler/zarn-check.vim \
         share/zarn/textmate/zsf.tmLanguage.json; do
  [ -f "$prefix/$f" ] || die "cmake --install did not put $f"
done
for f in rom_head.vhd rom_tail.vhd; do
  cmp -s "hw/$f" "$prefix/share/zarn/vhdl/$f" ||
    die "share/zarn/vhdl/$f is not hw/$f"
done

# Programs of the same names on the PATH, at configure and build time, that
# must never run: the package uses its own.
mkdir "$work/impostors"
for p in zarn zarn-check zarn-sim; do
  printf '#!/bin/sh\necho "the %s on the PATH ran" >&2\nexit 3\n' "$p" \
    >"$work/impostors/$p"
  chmod +x "$work/impostors/$p"
done

# The docs' project, and the VHDL package it must give: head, the ROM that
# zarn writes for the program, tail.
new_project() {
  mkdir -p "$1/src"
  block forth >"$1/src/blink.zsf"
  cp "$prefix/share/doc/zarn/examples/ZARN.HED" "$1/"
}
new_project "$work/reference"
(cd "$work/reference" && "$prefix/bin/zarn" src/blink </dev/null >/dev/null) ||
  die "zarn fails on the docs' program"
cat hw/rom_head.vhd "$work/reference/src/blink.rom" \
  hw/rom_tail.vhd >"$work/blink.vhd"
# Appends line $2 to file $1 and makes sure that $1 is then newer than the
# file $3: the file system may give two writes close in time the same
# modification time, which a build takes as unchanged.
append() {
  echo "$2" >>"$1"
  while ! [ "$1" -nt "$3" ]; do
    sleep 0.01
    touch "$1"
  done
}
# The mistake that the docs show.
misspell() {
  sed -i '3s/ OUT / OUTT /' "$1"
  grep -q ' OUTT ' "$1" || die "the docs' program has no OUT to misspell"
}

echo "-- the CMake package"
# Builds in the build folder $1, with its output in $1.log; made says
# whether that build made the VHDL of a target.
cmake_build() {
  PATH="$work/impostors:$PATH" cmake --build "$1" >"$1.log" 2>&1
}
made() { grep -q "Compiling $1.vhd" "$2"; }

for generator in "Unix Makefiles" Ninja; do
  project=$work/cmake-${generator// /-}
  new_project "$project"
  block cmake 1 >"$project/CMakeLists.txt"
  b=$project/build
  PATH="$work/impostors:$PATH" \
    cmake -S "$project" -B "$b" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
    >"$work/configure.log" 2>&1 || fail_log "$work/configure.log" "$generator: cmake fails on the docs' project"
  cmake_build "$b" || fail_log "$b.log" "$generator: the docs' project does not build"
  made blink "$b.log" || fail_log "$b.log" "$generator: the first build did not make blink.vhd"
  cmp -s "$work/blink.vhd" "$b/blink.vhd" ||
    die "$generator: build/blink.vhd is not head, ROM and tail"
  if grep -qE ': (error|warning): ' "$b.log"; then
    fail_log "$b.log" "$generator: zarn-check does not pass the docs' program"
  fi

  cmake_build "$b" || fail_log "$b.log" "$generator: the second build fails"
  ! made blink "$b.log" || fail_log "$b.log" "$generator: an unchanged project builds blink.vhd again"
  append "$project/CMakeLists.txt" "" "$b/blink.vhd"
  echo "notes" >"$project/README"
  cmake_build "$b" || fail_log "$b.log" "$generator: the build after a new configure fails"
  ! made blink "$b.log" || fail_log "$b.log" "$generator: a new configure builds blink.vhd again"

  append "$project/src/blink.zsf" '\ a note' "$b/blink.vhd"
  cmake_build "$b" || fail_log "$b.log" "$generator: the build after an edit fails"
  made blink "$b.log" || fail_log "$b.log" "$generator: an edited source does not build blink.vhd again"
  append "$project/ZARN.HED" "notes after END" "$b/blink.vhd"
  cmake_build "$b" || fail_log "$b.log" "$generator: the build after a header edit fails"
  made blink "$b.log" || fail_log "$b.log" "$generator: an edited header does not build blink.vhd again"
  cmp -s "$work/blink.vhd" "$b/blink.vhd" ||
    die "$generator: a comment and a note after END changed blink.vhd"

  cp "$project/src/blink.zsf" "$work/blink.good"
  misspell "$project/src/blink.zsf"
  ! cmake_build "$b" || fail_log "$b.log" "$generator: a misspelt word does not fail the build"
  [ ! -e "$b/blink.vhd" ] || die "$generator: a failed build leaves blink.vhd"
  block text 1 | sed "s|/home/me/blink|$project|" >"$work/said"
  while IFS= read -r line; do
    grep -qxF "$line" "$b.log" || fail_log "$b.log" "$generator: the build does not say $line"
  done <"$work/said"
  cp "$work/blink.good" "$project/src/blink.zsf"
  cmake_build "$b" || fail_log "$b.log" "$generator: the mended program does not build"
  [ -f "$b/blink.vhd" ] || die "$generator: the mended program gives no blink.vhd"
done
ghdl -a --std=08 --workdir="$work" hw/zarn_isa.vhd "$b/blink.vhd" \
  >"$work/ghdl.log" 2>&1 || fail_log "$work/ghdl.log" "GHDL rejects blink.vhd"

# The options, in a project of their own: each target is built alone.
options=$work/options
mkdir -p "$options/sub"
cp "$work/reference/src/blink.zsf" "$options/sub/"
cp "$prefix/share/doc/zarn/examples/ZARN.HED" "$options/"
grep -v '^END$' "$options/ZARN.HED" >"$options/noend.hed"
printf '%s\n' ': main  1 OUT ;' ': later  2 OUT ;' >"$options/warned.zsf"
printf 'package program is\n' >"$options/head.vhd"
printf 'end package program;\n' >"$options/tail.vhd"
cat >"$options/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.22)
project(options NONE)
find_package(zarn 1 REQUIRED)
zarn_add_rom(TARGET warned SOURCE warned.zsf HEADER ZARN.HED)
zarn_add_rom(TARGET strict SOURCE warned.zsf HEADER ZARN.HED WERROR)
zarn_add_rom(TARGET program SOURCE sub/blink.zsf HEADER ZARN.HED
             HEAD head.vhd TAIL tail.vhd)
zarn_add_rom(TARGET noend SOURCE sub/blink.zsf HEADER noend.hed)
EOF
b=$options/build
# Found by its folder, not by a prefix whose bin/ CMake would search first.
PATH="$work/impostors:$PATH" \
  cmake -S "$options" -B "$b" -G Ninja -Dzarn_DIR="$prefix/lib/cmake/zarn" \
  >"$work/configure.log" 2>&1 || fail_log "$work/configure.log" "cmake fails on the options"
target() { PATH="$work/impostors:$PATH" cmake --build "$b" --target "$1" >"$b.log" 2>&1; }
target warned || fail_log "$b.log" "a warning fails a build without WERROR"
grep -qE "^$options/warned\.zsf:[0-9]+:[0-9]+: warning: " "$b.log" ||
  fail_log "$b.log" "the warning is not shown at warned.zsf"
! target strict || fail_log "$b.log" "a warning does not fail a build with WERROR"
grep -qE "^$options/warned\.zsf:[0-9]+:[0-9]+: warning: " "$b.log" ||
  fail_log "$b.log" "the warning is not shown at warned.zsf with WERROR"
[ ! -e "$b/strict.vhd" ] || die "a build failed by WERROR leaves strict.vhd"
target program || fail_log "$b.log" "HEAD and TAIL do not build"
cmp -s <(cat "$options/head.vhd" "$work/reference/src/blink.rom" "$options/tail.vhd") \
  "$b/program.vhd" || die "program.vhd is not HEAD, ROM and TAIL"
# zarn fails where zarn-check passed: a folder where its ROM would go.
rm "$b/zarn/program/program.rom"
mkdir "$b/zarn/program/program.rom"
append "$options/sub/blink.zsf" '\ a note' "$b/program.vhd"
! target program || fail_log "$b.log" "a ROM that zarn cannot write does not fail the build"
grep -qx "problem opening .ROM file" "$b.log" ||
  fail_log "$b.log" "the build does not show zarn's console when zarn fails"
[ ! -e "$b/program.vhd" ] || die "a build that zarn failed leaves program.vhd"
! target noend || fail_log "$b.log" "a header without END does not fail the build"
grep -qE "^$options/noend\.hed:[0-9]+:[0-9]+: error: " "$b.log" ||
  fail_log "$b.log" "the header's mistake is not shown at noend.hed"
cp "$b.log" "$work/noend.log"

echo "-- zarn_add_rom_test"
# A test passes when zarn-sim halts with the expected output: one that
# does, one with other values, one with stimuli, one that never halts; and
# with the bytes expected on the serial port: one that echoes the bytes it
# receives, one that sends other bytes, one that sends bytes where none are
# expected.
for generator in "Unix Makefiles" Ninja; do
  project=$work/romtest-${generator// /-}
  mkdir -p "$project/data"
  cp "$prefix/share/doc/zarn/examples/ZARN.HED" "$project/"
  printf '%s\n' ': main  1 OUT 2 OUT ;' >"$project/two.zsf"
  printf '%s\n' ': main  IN OUT ;' >"$project/inputs.zsf"
  printf '%s\n' ': main  BEGIN AGAIN ;' >"$project/loop.zsf"
  printf '%s\n' ': main  KEY EMIT KEY 1 + EMIT 7 OUT ;' >"$project/echo.zsf"
  printf 'ab' >"$project/data/ab.in"
  printf 'ac' >"$project/data/ac.sent"
  printf 'ad' >"$project/data/ad.sent"
  printf '7\n' >"$project/data/seven.out"
  printf '1\n2\n' >"$project/data/two.out"
  printf '1\n3\n' >"$project/data/wrong.out"
  printf '5\n' >"$project/data/five.out"
  printf '0 0101\n' >"$project/data/five.stim"
  cat >"$project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.22)
project(romtest NONE)
enable_testing()
find_package(zarn 1 REQUIRED)
zarn_add_rom(TARGET two SOURCE two.zsf HEADER ZARN.HED)
zarn_add_rom(TARGET inputs SOURCE inputs.zsf HEADER ZARN.HED)
zarn_add_rom(TARGET loop SOURCE loop.zsf HEADER ZARN.HED)
zarn_add_rom_test(NAME two-ok ROM_TARGET two EXPECTED data/two.out)
zarn_add_rom_test(NAME two-wrong ROM_TARGET two EXPECTED data/wrong.out)
zarn_add_rom_test(NAME inputs-ok ROM_TARGET inputs EXPECTED data/five.out
                  STIMULI data/five.stim)
zarn_add_rom_test(NAME loop-stops ROM_TARGET loop EXPECTED data/two.out MAX_CYCLES 100)
zarn_add_rom(TARGET echo SOURCE echo.zsf HEADER ZARN.HED)
zarn_add_rom_test(NAME echo-ok ROM_TARGET echo EXPECTED data/seven.out
                  SERIAL_IN data/ab.in SERIAL_EXPECTED data/ac.sent)
zarn_add_rom_test(NAME echo-wrong ROM_TARGET echo EXPECTED data/seven.out
                  SERIAL_IN data/ab.in SERIAL_EXPECTED data/ad.sent)
zarn_add_rom_test(NAME echo-unexpected ROM_TARGET echo EXPECTED data/seven.out
                  SERIAL_IN data/ab.in)
CMAKE
  b=$project/build
  PATH="$work/impostors:$PATH" \
    cmake -S "$project" -B "$b" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
    >"$work/configure.log" 2>&1 || fail_log "$work/configure.log" "$generator: cmake fails on the ROM tests"
  cmake_build "$b" || fail_log "$b.log" "$generator: the project of the ROM tests does not build"
  for t in two-ok inputs-ok echo-ok; do
    ctest --test-dir "$b" -R "^$t\$" >"$b.log" 2>&1 || fail_log "$b.log" "$generator: $t fails"
  done
  for t in two-wrong loop-stops echo-wrong echo-unexpected; do
    ! ctest --test-dir "$b" -R "^$t\$" >"$b.log" 2>&1 || fail_log "$b.log" "$generator: $t passes"
  done
  grep -q "no halt within 100 cycles" <(ctest --test-dir "$b" -R '^loop-stops$' -V 2>&1) ||
    fail "$generator: the test that never halts does not say so"
  # A test that fails shows both outputs and where they first differ.
  ctest --test-dir "$b" -R '^two-wrong$' -V >"$b.log" 2>&1 || true
  shown=$(sed 's/^[0-9]*: //' "$b.log")
  want="--- expected ($project/data/wrong.out):
1
3
--- actual (zarn-sim):
1
2
--- first difference at line 2: expected '3', actual '2'"
  [[ $shown == *"$want"* ]] ||
    fail_log "$b.log" "$generator: the failing test does not show both outputs and the difference"
  ctest --test-dir "$b" -R '^echo-wrong$' -V >"$b.log" 2>&1 || true
  shown=$(sed 's/^[0-9]*: //' "$b.log")
  want="--- expected serial bytes ($project/data/ad.sent): 61 64
--- sent (zarn-sim): 61 63
--- first difference at byte 1"
  [[ $shown == *"$want"* ]] ||
    fail_log "$b.log" "$generator: the test of other bytes sent does not show both and the difference"

  # The docs' project with the docs' test.
  project=$work/doctest-${generator// /-}
  new_project "$project"
  { block cmake 1; block cmake 2; } >"$project/CMakeLists.txt"
  mkdir "$project/tests"
  printf '1\n0\n1\n0\n1\n0\n1\n0\n1\n0\n' >"$project/tests/blink.out"
  b=$project/build
  PATH="$work/impostors:$PATH" \
    cmake -S "$project" -B "$b" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
    >"$work/configure.log" 2>&1 || fail_log "$work/configure.log" "$generator: cmake fails on the docs' test"
  cmake_build "$b" || fail_log "$b.log" "$generator: the docs' project with its test does not build"
  ctest --test-dir "$b" >"$b.log" 2>&1 || fail_log "$b.log" "$generator: the docs' test fails"
done

echo "-- the bitstream in the CMake package"
# zarn_add_bitstream with both generators: the bitstream that zarn-fpga
# makes of the ROM, nothing built again when nothing changed, and the
# -program target hands it to iceprog (a stand-in that records it).
export ZARN_CACHE=$work/cache
mkdir "$work/loader"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s"\n' "$work/iceprog.args" >"$work/loader/iceprog"
chmod +x "$work/loader/iceprog"
cp "$work/reference/src/blink.rom" "$work/blink.rom"
"$prefix/bin/zarn-fpga" "$work/blink.rom" icestick >"$work/fpga.log" 2>&1 ||
  fail_log "$work/fpga.log" "the installed zarn-fpga fails on the docs' program"
for generator in "Unix Makefiles" Ninja; do
  project=$work/board-${generator// /-}
  new_project "$project"
  { block cmake 1; block cmake 3; } >"$project/CMakeLists.txt"
  b=$project/build
  PATH="$work/impostors:$PATH" \
    cmake -S "$project" -B "$b" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
    >"$work/configure.log" 2>&1 || fail_log "$work/configure.log" "$generator: cmake fails on zarn_add_bitstream"
  cmake_build "$b" || fail_log "$b.log" "$generator: the bitstream does not build"
  cmp -s "$work/blink-icestick.bin" "$b/blink-board.bin" ||
    die "$generator: build/blink-board.bin is not zarn-fpga's bitstream of the ROM"
  [ "$(grep wrote "$b.log" | tail -n 1)" = "zarn_add_bitstream: wrote $b/blink-board.bin" ] ||
    fail_log "$b.log" "$generator: the last line that says wrote does not name $b/blink-board.bin"
  cmake_build "$b" || fail_log "$b.log" "$generator: the second build fails"
  ! grep -q "Making blink-board.bin" "$b.log" ||
    fail_log "$b.log" "$generator: an unchanged project makes blink-board.bin again"
  append "$project/src/blink.zsf" ': later  2 OUT ;' "$b/blink-board.bin"
  cmake_build "$b" || fail_log "$b.log" "$generator: the build after an edit fails"
  grep -q "Making blink-board.bin" "$b.log" ||
    fail_log "$b.log" "$generator: a new ROM does not make blink-board.bin again"
  cmp -s "$work/blink-icestick.bin" "$b/blink-board.bin" &&
    die "$generator: a new ROM gives the same bitstream"
  rm -f "$work/iceprog.args"
  PATH="$work/loader:$work/impostors:$PATH" \
    cmake --build "$b" --target blink-board-program >"$b.log" 2>&1 ||
    fail_log "$b.log" "$generator: blink-board-program fails"
  [ "$(cat "$work/iceprog.args" 2>/dev/null)" = "$b/blink-board.bin" ] ||
    fail_log "$b.log" "$generator: blink-board-program does not give iceprog $b/blink-board.bin"
done

echo "-- the Make rule"
project=$work/make
new_project "$project"
block make >"$project/Makefile"
cp "$options/warned.zsf" "$project/src/"
run_make() { (cd "$project" && PATH="$prefix/bin:$PATH" make "$@") >"$work/make.log" 2>&1; }
run_make || fail_log "$work/make.log" "the docs' Makefile does not build"
cmp -s "$work/blink.vhd" "$project/src/blink.vhd" ||
  die "make: src/blink.vhd is not head, ROM and tail"
run_make -q || die "make: an unchanged project is not up to date"
append "$project/src/blink.zsf" '\ a note' "$project/src/blink.vhd"
! run_make -q || die "make: an edited source is up to date"
run_make || fail_log "$work/make.log" "make fails after an edit"
append "$project/ZARN.HED" "notes after END" "$project/src/blink.vhd"
! run_make -q || die "make: an edited header is up to date"
run_make || fail_log "$work/make.log" "make fails after a header edit"
cmp -s "$work/blink.vhd" "$project/src/blink.vhd" ||
  die "make: a comment and a note after END changed src/blink.vhd"
cp "$project/src/blink.zsf" "$work/blink.good"
misspell "$project/src/blink.zsf"
! run_make || fail_log "$work/make.log" "make: a misspelt word does not fail the build"
[ ! -e "$project/src/blink.vhd" ] || die "make: a failed build leaves src/blink.vhd"
diff <(block text 2) "$work/make.log" ||
  die "make: the build says other than the docs (above: < docs, > make)"
cp "$work/blink.good" "$project/src/blink.zsf"
run_make || fail_log "$work/make.log" "make: the mended program does not build"
run_make PROGRAMS=src/warned.vhd || fail_log "$work/make.log" "make: a warning fails the build"
! run_make -B PROGRAMS=src/warned.vhd "ZARN_CHECK=zarn-check --werror" ||
  fail_log "$work/make.log" "make: a warning does not fail with --werror"
[ ! -e "$project/src/warned.vhd" ] || die "make: a build failed by --werror leaves src/warned.vhd"

echo "-- vim and VS Code read the diagnostics"
block json >"$work/tasks.json"
efm=$(block vim 2)
# Reads log $1 of tools run in $2 with vim and the problem matchers; vim's
# :make on the source $4, when given, must read the same as the docs' line.
read_diagnostics() {
  local log=$1 base=$2 expected=$3 source=${4:-}
  local run=(--cmd "let g:efm = '${efm//\'/\'\'}'" --cmd "let g:log = '$log'"
             --cmd "let g:out = '$work/quickfix.json'")
  [ -z "$source" ] || run+=(--cmd "let g:source = '$source'")
  (cd "$base" && PATH="$prefix/bin:$PATH" run_vim "${run[@]}" \
     -S "$repo/tests/integration/quickfix.vim" -c 'qall!' >/dev/null) ||
    die "vim fails on $log"
  python3 tests/integration/diagnostics.py "$expected" "$log" "$base" \
    "$work/quickfix.json" "$work/tasks.json" ||
    fail_log "$log" "the editors do not read $(basename "$log") as $expected says"
}
fixture=$work/diagnostics
cp -r tests/integration/diagnostics "$fixture"
set +e
(cd "$fixture" && "$prefix/bin/zarn-check" "my src/mixed" </dev/null) 2>"$work/check.log"
status=$?
set -e
[ "$status" = 1 ] || fail_log "$work/check.log" "zarn-check exits $status on the fixture, not 1"
read_diagnostics "$work/check.log" "$fixture" "$fixture/expected" "my src/mixed.zsf"
# The build names the header itself; where in it is zarn-check's to say.
sed -nE "s|^($options/noend\.hed:[0-9]+:[0-9]+): error: .*|\1:error|p" \
  "$work/noend.log" >"$work/noend.expected"
read_diagnostics "$work/noend.log" "$options" "$work/noend.expected"

echo "-- highlighting"
sample=tests/integration/highlight/sample.zsf
cp "$sample" "$work/sample.zsf"
run_vim --cmd "let g:out = '$work/groups'" "$work/sample.zsf" \
  -c 'if &filetype !=# "zsf" | cquit | endif' \
  -S tests/integration/highlight.vim -c 'qall!' ||
  die "vim does not give a .zsf file the file type zsf"
python3 tests/integration/highlight.py "$prefix/share/zarn/textmate/zsf.tmLanguage.json" \
  "$work/groups" "$sample" tests/integration/highlight/expected ||
  die "the highlighting differs from tests/integration/highlight/expected"
# The header, by its name.
mkdir "$work/header"
cp tests/integration/highlight-header/ZARN.HED "$work/header/"
run_vim --cmd "let g:out = '$work/header-groups'" "$work/header/ZARN.HED" \
  -c 'if &filetype !=# "zarn-header" | cquit | endif' \
  -S tests/integration/highlight.vim -c 'qall!' ||
  die "vim does not give ZARN.HED the file type zarn-header"
python3 tests/integration/highlight.py \
  "$prefix/share/zarn/textmate/zarn-header.tmLanguage.json" "$work/header-groups" \
  tests/integration/highlight-header/ZARN.HED tests/integration/highlight-header/expected ||
  die "the highlighting differs from tests/integration/highlight-header/expected"

echo "integration suite: the docs' CMake project with both generators, the" \
  "Make rule, vim's and VS Code's readers of the diagnostics and the" \
  "highlighting and zarn_add_bitstream work from a moved installation"
