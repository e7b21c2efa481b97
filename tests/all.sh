#!/usr/bin/env bash
# Runs every test: tests/quick.sh (the CTest tests of a build in
# build-test/), the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize/, then each suite in
# tests/suites/, each a script that builds what it needs in a build folder of
# its own. Nothing here uses or changes build/, and nothing is installed on
# the system. Each script names at its top the tools it needs; .ci/packages
# lists them all. Outside CI a suite whose tools are missing is skipped.
#
# Usage: tests/all.sh [-j N | --jobs N] [--keep]
#   -j N, --jobs N  builds and test runs with N jobs (also ZARN_JOBS=N);
#                   by default one per core
#   --keep          keep the build folders of the run (also
#                   ZARN_KEEP_BUILDS=1); by default they are removed at its
#                   end, when no suite needs them any more
set -euo pipefail
cd "$(dirname "$0")/.."
keep=${ZARN_KEEP_BUILDS:-}
while [ $# -gt 0 ]; do
  case $1 in
    -j|--jobs)
      [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || { echo "tests/all.sh: $1 wants a number from 1" >&2; exit 2; }
      export ZARN_JOBS=$2; shift 2 ;;
    -j[1-9]*) export ZARN_JOBS=${1#-j}; shift ;;
    --keep) keep=1; shift ;;
    *) echo "usage: tests/all.sh [-j N | --jobs N] [--keep]" >&2; exit 2 ;;
  esac
done
jobs=${ZARN_JOBS:-$(nproc 2>/dev/null || echo 2)}

# Two runs in one work tree would share build folders: take turns.
if command -v flock >/dev/null; then
  exec 9>"${TMPDIR:-/tmp}/zarn-tests-$(pwd | cksum | cut -d' ' -f1).lock"
  flock 9
  export ZARN_TESTS_LOCKED=1
fi

# The build folders that the run makes, which several suites share while it
# lasts (build-tools/, build-release/): removed only once it has ended.
builds=(build-test build-sanitize build-fuzz build-neovim build-tools build-release
        build-mingw build-mingw-linux build-vscode)
remove_builds() {
  if [ -n "$keep" ]; then
    echo "== the build folders are kept: ${builds[*]}"
  else
    rm -rf -- "${builds[@]}"
    echo "== the build folders are removed (tests/all.sh --keep keeps them)"
  fi
}
trap remove_builds EXIT

echo "== build and test (tests/quick.sh)"
bash tests/quick.sh

echo "== the same under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -DZARN_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZARN_SANITIZE=address,undefined
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

for suite in tests/suites/*.sh; do
  [ -e "$suite" ] || continue
  echo "== $(basename "$suite" .sh)"
  bash "$suite"
done
echo "== all tests passed"
