#!/usr/bin/env bash
# The README and the manual in docs/ as a new user follows them. In a copy of
# this source tree, the README's own commands build zarn and install it into
# a scratch home; then every example of README.md and docs/*.md that is
# marked to run does, in order, with that zarn on the PATH, and must print
# what the page shows (tests/doc_test.py says how blocks are marked). Also:
# every relative link of the tree's Markdown holds, and the README names the
# test command that .ci/run runs.
# Needs cmake, make, a C++20 compiler, GoogleTest (libgtest-dev), python3,
# man (man-db), dpkg-deb, for the quick start ghdl, yosys, nextpnr-ice40 and
# icepack (fpga-icestorm), and for docs/windows.md x86_64-w64-mingw32-g++
# (g++-mingw-w64-x86-64) and wine.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$(pwd)
source tests/lib.sh

missing_tools cmake make c++ python3 man dpkg-deb ghdl yosys nextpnr-ice40 icepack \
              x86_64-w64-mingw32-g++ wine
if [ ${#missing[@]} -gt 0 ]; then
  if [ "${CI:-}" = true ]; then
    echo "docs suite: missing ${missing[*]}" >&2
    exit 1
  fi
  echo "docs suite: without ${missing[*]} the examples that need them are skipped"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zarn-docs.XXXXXX")
export HOME=$work/home WINEPREFIX=$work/home/.wine
cleanup() {
  if command -v wineserver >/dev/null && [ -d "$WINEPREFIX" ]; then
    wineserver -k 2>/dev/null || true
  fi
  rm -rf "$work"
}
[ -n "${ZARN_DOCS_KEEP:-}" ] || trap cleanup EXIT
mkdir -p "$HOME"

# The tree as a clone has it: the files of this checkout, no build folders.
copy=$work/zarn
mkdir "$copy"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$copy"
else
  tar --exclude='./build*' -cf - . | tar -xf - -C "$copy"
fi

echo "-- the links of the tree's Markdown"
python3 tests/check_links.py "$copy" || die "broken links"

echo "-- the test command"
grep -qE '^bash tests/all\.sh( |$)' README.md || die "README.md does not show 'bash tests/all.sh'"
grep -qxF 'bash tests/all.sh' .ci/run || die ".ci/run does not run 'bash tests/all.sh'"

echo "-- the examples of README.md and docs/"
# build-integration.md is run by the suite of what it describes.
shopt -s nullglob
pages=(README.md)
for page in docs/*.md; do
  case $page in
    docs/build-integration.md) ;;
    *) pages+=("$page") ;;
  esac
done
export PATH=$HOME/.local/bin:$PATH doc=$HOME/.local/share/doc/zarn LC_ALL=C
export CMAKE_BUILD_PARALLEL_LEVEL=$(( $(job_count) > 8 ? 8 : $(job_count) ))
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset ZARN DISPLAY WAYLAND_DISPLAY
(cd "$copy" && python3 "$repo/tests/doc_test.py" --work "$work/run" --repo "$copy" "${pages[@]}") ||
  die "the documents show what the build does not do"
echo "docs suite: ${#pages[@]} pages, their examples print what they show"
