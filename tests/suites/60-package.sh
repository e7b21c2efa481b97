#!/usr/bin/env bash
# The packages as a newcomer gets them, built in build-release and looked at in
# scratch folders only: nothing is installed on this system.
#   cmake --install   the programs, their compressed manual pages, the
#                     licence, the docs and the examples; the VHDL kit and
#                     the board files in share/zarn/hw, nothing that runs in
#                     share/doc; every relative link in the installed
#                     Markdown leads to an installed file and heading
#   the zip           that same tree in one top folder
#   the .deb          that same tree under /usr, with a copyright file, a
#                     changelog of the package's version and the lintian
#                     overrides; no error or warning from lintian; unpacked
#                     into a scratch root, man finds and renders every page
#                     without a warning, zarn compiles the installed examples
#                     to the committed ROMs, zarn-ghdl runs the demo on the
#                     reference processor and zarn-fpga makes its bitstream,
#                     each with the zarn of its own package before the PATH's;
#                     the same from the unpacked zip
# Needs cmake (with cpack), dpkg-deb and dpkg-parsechangelog (dpkg,
# dpkg-dev), file, gzip, groff, man (man-db), lintian, python3, ghdl, yosys,
# nextpnr-ice40 and icepack (fpga-icestorm).
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$(pwd)
build=$repo/build-release

source tests/lib.sh
needs cmake cpack dpkg-deb dpkg-parsechangelog dpkg-shlibdeps file gzip \
      groff man lintian python3 ghdl yosys nextpnr-ice40 icepack

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The files of a tree, each with an x when it is executable.
files() {
  (cd "$1" && find . -type f | sort | while read -r f; do
     if [ -x "$f" ]; then echo "$f x"; else echo "$f"; fi
   done)
}

build_release

echo "-- cmake --install"
prefix=$work/prefix
doc=share/doc/zarn
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/zarn share/man/man1/zarn.1.gz $doc/README.md $doc/LICENSE \
         $doc/docs/README.md $doc/bench/README.md $doc/examples/ZARN.HED; do
  [ -f "$prefix/$f" ] || die "cmake --install did not put $f"
done
cmp -s LICENSE "$prefix/$doc/LICENSE" || die "the installed LICENSE is not ours"
# The example programs of examples/hw and the kit's README are installed as
# documents; the rest of the kit in share/zarn/hw, its programs as programs;
# zarn-ghdl and zarn-fpga in bin/.
diff <(files examples/hw | sed 's/ x$//') <(files "$prefix/$doc/examples/hw") ||
  die "cmake --install did not put the documents of examples/hw (above: < tree, > installed)"
cmp -s hw/README.md "$prefix/$doc/hw/README.md" ||
  die "cmake --install did not put hw/README.md in $doc/hw"
diff <(files hw | grep -vE '^\./(README\.md|zarn-(ghdl|fpga) x)$') \
     <(files "$prefix/share/zarn/hw") ||
  die "cmake --install did not put the kit of hw in share/zarn/hw (above: < tree, > installed)"
for program in zarn-ghdl zarn-fpga; do
  [ -x "$prefix/bin/$program" ] || die "cmake --install did not put bin/$program"
done
[ -z "$(find "$prefix/share/doc" -type f -perm /111)" ] ||
  die "programs in share/doc: $(find "$prefix/share/doc" -type f -perm /111)"
python3 tests/check_links.py "$prefix" || die "installed Markdown has broken links"

echo "-- the zip and the Debian package"
rm -f "$build"/zarn_*.deb "$build"/zarn-*.zip
(cd "$build" && cpack -G "DEB;ZIP" >/dev/null)
debs=("$build"/zarn_*.deb)
zips=("$build"/zarn-*.zip)
deb=${debs[0]}
zip=${zips[0]}
[ -f "$deb" ] || die "cpack made no Debian package"
[ -f "$zip" ] || die "cpack made no zip"

mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$zip")
top=$(basename "$zip" .zip)
[ "$(ls -A "$work/zip")" = "$top" ] || die "the zip does not hold one folder $top"
diff <(files "$prefix") <(files "$work/zip/$top") ||
  die "the zip holds another tree than cmake --install (above: < install, > zip)"

for field in Package Version Maintainer Description; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || die "the package has no $field"
done
root=$work/root
dpkg-deb -x "$deb" "$root"
debian_only="./$doc/changelog.gz
./$doc/copyright
./share/lintian/overrides/zarn"
diff <(files "$prefix") <(files "$root/usr" | grep -vxF "$debian_only") ||
  die "the package holds another tree than cmake --install (above: < install, > package)"
# A zarn linked against shared libraries must depend on their packages; a
# static one needs none, and the override tells lintian that it is meant.
if file -L "$root/usr/bin/zarn" | grep -q "dynamically linked"; then
  [ -n "$(dpkg-deb -f "$deb" Depends)" ] || die "the package has no Depends"
fi

# The copyright file is LICENSE in Debian's machine-readable form.
copyright=$root/usr/$doc/copyright
[ "$(head -n 1 "$copyright")" = \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  die "the copyright file is not in the machine-readable format"
[ "$(sed -n 's/^Copyright: //p' "$copyright")" = \
  "$(sed -n 's/^Copyright (c) //p' LICENSE)" ] ||
  die "the copyright file names other holders than LICENSE"
diff <(sed -n '/^Permission/,$p' LICENSE) \
     <(sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 |
       sed 's/^ //; s/^\.$//') ||
  die "the copyright file's licence is not LICENSE's (above: < LICENSE)"

gzip -dc "$root/usr/$doc/changelog.gz" >"$work/changelog"
changed=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$changed" = "$(dpkg-deb -f "$deb" Version)" ] ||
  die "the changelog's latest entry is $changed, not the package's version:" \
    "add an entry to packaging/changelog"

echo "-- lintian"
status=0
lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || status=$?
# Run as root, lintian says that it would rather not be.
report=$(grep -v "running with root privileges is not recommended" "$work/lintian" || true)
[ -z "$report" ] || echo "$report"
if [ "$status" != 0 ] || grep -q '^[EW]: ' <<<"$report"; then
  die "lintian reports errors or warnings on $(basename "$deb")"
fi

echo "-- the unpacked package"
zarn=$root/usr/bin/zarn
manpath=$root/usr/share/man
pages=0
for page in "$manpath"/man1/*; do
  name=$(basename "$page" .1.gz)
  found=$(MANPATH=$manpath man -w "$name")
  [ "$found" = "$page" ] || die "man -w $name gives '$found', not $page"
  warnings=$(gzip -dc "$page" | groff -ww -man -z 2>&1) ||
    die "groff fails on $name.1"
  [ -z "$warnings" ] || die "groff warns on $name.1: $warnings"
  warnings=$(MANPATH=$manpath MANWIDTH=80 man --warnings "$name" 2>&1 >/dev/null)
  [ -z "$warnings" ] || die "man warns on $name.1: $warnings"
  MANPATH=$manpath MANWIDTH=80 man "$name" 2>/dev/null | grep -q "EXIT STATUS" ||
    die "man $name does not show the page"
  pages=$((pages + 1))
done

set +e
usage=$("$zarn" </dev/null)
status=$?
set -e
[ "$status" = 1 ] || die "zarn without argument exits $status, not 1"
[ "$usage" = "At DOS prompt, type:  zarn <.zsf_filename> (No ext)" ] ||
  die "zarn without argument prints '$usage'"

examples=$root/usr/$doc/examples
mkdir "$work/compile"
cp "$examples/ZARN.HED" "$work/compile/"
count=0
for source in examples/*.zsf; do
  name=$(basename "$source" .zsf)
  [ -f "$examples/$name.zsf" ] || die "the package lacks the example $name.zsf"
  cp "$examples/$name.zsf" "$work/compile/"
  (cd "$work/compile" && "$zarn" "$name" </dev/null >/dev/null) ||
    die "the installed zarn fails on $name"
  cmp -s "$work/compile/$name.rom" "examples/$name.rom" ||
    die "the installed zarn compiles $name to a ROM that differs from examples/$name.rom"
  count=$((count + 1))
done
[ "$count" -gt 0 ] || die "no examples"

# The installed programs, from the package and from the zip, each with the
# zarn of its own tree, not the one on the PATH; the installed header.
mkdir "$work/impostors"
printf '#!/bin/sh\necho "the zarn on the PATH ran" >&2\nexit 3\n' >"$work/impostors/zarn"
chmod +x "$work/impostors/zarn"
export ZARN_CACHE=$work/cache
for tree in "$root/usr" "$work/zip/$top"; do
  mkdir "$work/run"
  cp "$tree/$doc/examples/demo.zsf" "$work/run/"
  (cd "$work/run" && env -u ZARN PATH="$work/impostors:$tree/bin:$PATH" \
     zarn-ghdl demo >demo.out 2>demo.err) ||
    { cat "$work/run/demo.err" >&2; die "$tree/bin/zarn-ghdl fails on the installed demo"; }
  diff "$tree/$doc/examples/hw/expected/demo.out" "$work/run/demo.out" ||
    die "$tree/bin/zarn-ghdl runs the demo to other output"
  (cd "$work/run" && env -u ZARN PATH="$work/impostors:$tree/bin:$PATH" \
     zarn-fpga demo icestick >fpga.out 2>fpga.err) ||
    { cat "$work/run/fpga.err" >&2; die "$tree/bin/zarn-fpga fails on the installed demo"; }
  [ -s "$work/run/demo-icestick.bin" ] && [ -s "$work/run/demo.lst" ] ||
    die "$tree/bin/zarn-fpga wrote no demo-icestick.bin and demo.lst"
  rm -rf "$work/run"
done

echo "package suite: $(basename "$deb") and $(basename "$zip") hold the" \
  "installed tree; lintian clean; $pages manual page(s) clean; $count" \
  "examples match their ROMs; zarn-ghdl and zarn-fpga run the demo"
