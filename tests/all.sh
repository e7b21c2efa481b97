#!/usr/bin/env bash
# Runs every test: tests/quick.sh (the CTest tests of a build in
# build-test/), the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize/, then each suite in
# tests/suites/, each a script that builds what it needs in a build folder of
# its own. Nothing here uses or changes build/, and nothing is installed on
# the system. Each script names at its top the tools it needs; .ci/packages
# lists them all. Outside CI a suite whose tools are missing is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

# Two runs in one work tree would share build folders: take turns.
if command -v flock >/dev/null; then
  exec 9>"${TMPDIR:-/tmp}/zarn-tests-$(pwd | cksum | cut -d' ' -f1).lock"
  flock 9
  export ZARN_TESTS_LOCKED=1
fi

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
