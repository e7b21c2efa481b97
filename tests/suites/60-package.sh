#!/usr/bin/env bash
# The newcomer's path from the packages: cmake --install, the Debian package
# and the zip are built in build-pkg; the package is installed (with dpkg -i
# when root and zarn is not installed yet, else unpacked into a staging
# directory); man finds its page and groff renders it without warnings; and
# the installed zarn compiles the installed examples to the ROMs committed
# in examples/.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$(pwd)
build=$repo/build-pkg

missing=()
for tool in cmake cpack dpkg dpkg-deb dpkg-shlibdeps file groff man; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "${CI:-}" = true ]; then
    echo "package suite: missing ${missing[*]}" >&2
    exit 1
  fi
  echo "package suite skipped: missing ${missing[*]}"
  exit 0
fi

work=$(mktemp -d)
installed_here=false
cleanup() {
  if $installed_here; then dpkg -r zarn >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "package suite: $*" >&2
  exit 1
}

cmake -S . -B "$build" -DZARN_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null

# cmake --install: the compiler in bin/, the page in share/man/man1/.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/zarn share/man/man1/zarn.1 share/doc/zarn/examples/ZARN.HED; do
  [ -e "$work/prefix/$f" ] || fail "cmake --install did not put $f"
done

# The packages.
rm -f "$build"/zarn_*.deb "$build"/zarn-*.zip
(cd "$build" && cpack -G "DEB;ZIP" >/dev/null)
debs=("$build"/zarn_*.deb)
zips=("$build"/zarn-*.zip)
deb=${debs[0]}
zip=${zips[0]}
[ -f "$deb" ] || fail "cpack made no Debian package"
[ -f "$zip" ] || fail "cpack made no zip"
for field in Package Version Maintainer Description; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "the package has no $field"
done
# A zarn linked against shared libraries must depend on their packages; a
# static one needs none.
if file -L "$build/zarn" | grep -q "dynamically linked"; then
  [ -n "$(dpkg-deb -f "$deb" Depends)" ] || fail "the package has no Depends"
fi
listing=$(dpkg-deb -c "$deb")
for f in ./usr/bin/zarn ./usr/share/man/man1/zarn.1; do
  grep -q " $f\$" <<<"$listing" || fail "the package lacks $f"
done
zipped=$(cd "$work" && cmake -E tar tf "$zip")
for f in bin/zarn share/man/man1/zarn.1; do
  grep -q "/$f\$" <<<"$zipped" || fail "the zip lacks $f"
done

# Install. A zarn installed by someone else is left alone.
if [ "$(id -u)" = 0 ] && ! dpkg -s zarn >/dev/null 2>&1; then
  dpkg -i "$deb" >/dev/null
  installed_here=true
  prefix=/usr
  manpath=/usr/share/man
else
  dpkg -x "$deb" "$work/stage"
  prefix=$work/stage/usr
  manpath=$prefix/share/man
fi
zarn=$prefix/bin/zarn
page=$manpath/man1/zarn.1
[ -x "$zarn" ] || fail "no zarn at $zarn after installing"
[ -f "$page" ] || fail "no manual page at $page (does a dpkg path-exclude drop it?)"

# The manual page: man finds the installed page, and it renders without a
# warning from groff or man.
found=$(MANPATH=$manpath man -w zarn)
[ "$found" = "$page" ] || fail "man -w zarn gives '$found', not $page"
warnings=$(groff -ww -man -z "$page" 2>&1) || fail "groff fails on the page"
[ -z "$warnings" ] || fail "groff warns: $warnings"
warnings=$(MANPATH=$manpath MANWIDTH=80 man --warnings zarn 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"
MANPATH=$manpath MANWIDTH=80 man zarn 2>/dev/null | grep -q "EXIT STATUS" ||
  fail "man zarn does not show the page"

# The installed zarn: its usage text, and the installed examples compiled to
# the ROMs committed in the repository.
set +e
usage=$("$zarn" </dev/null)
status=$?
set -e
[ "$status" = 1 ] || fail "zarn without argument exits $status, not 1"
[ "$usage" = "At DOS prompt, type:  zarn <.zsf_filename> (No ext)" ] ||
  fail "zarn without argument prints '$usage'"

mkdir "$work/compile"
cp "$prefix"/share/doc/zarn/examples/ZARN.HED "$work/compile/"
count=0
for source in "$repo"/examples/*.zsf; do
  name=$(basename "$source" .zsf)
  installed=$prefix/share/doc/zarn/examples/$name.zsf
  [ -f "$installed" ] || fail "the package lacks the example $name.zsf"
  cp "$installed" "$work/compile/"
  (cd "$work/compile" && "$zarn" "$name" </dev/null >/dev/null) ||
    fail "the installed zarn fails on $name"
  cmp -s "$work/compile/$name.rom" "$repo/examples/$name.rom" ||
    fail "the installed zarn compiles $name to a ROM that differs from examples/$name.rom"
  count=$((count + 1))
done
[ "$count" -gt 0 ] || fail "no examples"
echo "package suite: $(basename "$deb") and $(basename "$zip") built," \
  "installed in $prefix; man page clean; $count examples match their ROMs"
