#!/usr/bin/env bash
# The everyday check: builds zarn in build-test/ with warnings as errors and
# runs its CTest tests (the unit and golden tests, the examples, the console,
# keyboard and host fault tests), a few seconds once built. tests/all.sh runs
# this and much more. ZARN_JOBS sets the number of jobs (default: one per
# core).
# Needs cmake, make, a C++20 compiler, GoogleTest (libgtest-dev), python3 and
# strace.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${ZARN_JOBS:-$(nproc 2>/dev/null || echo 2)}

# Two runs in one work tree would share build folders: take turns. A run of
# tests/all.sh already holds the turn.
if [ -z "${ZARN_TESTS_LOCKED:-}" ] && command -v flock >/dev/null; then
  exec 9>"${TMPDIR:-/tmp}/zarn-tests-$(pwd | cksum | cut -d' ' -f1).lock"
  flock 9
fi

cmake -S . -B build-test -DZARN_WERROR=ON
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"
