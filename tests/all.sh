#!/usr/bin/env bash
# Builds zarn and runs every test: the unit and golden tests, the same under
# AddressSanitizer and UndefinedBehaviorSanitizer, then each extra suite in
# tests/suites/ (each one a script that builds what it needs).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

# Two runs in one work tree would share build directories: take turns.
if command -v flock >/dev/null; then
  exec 9>"${TMPDIR:-/tmp}/zarn-tests-$(pwd | cksum | cut -d' ' -f1).lock"
  flock 9
fi

echo "== build and test"
cmake -S . -B build -DZARN_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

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
