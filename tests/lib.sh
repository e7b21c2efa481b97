# What the test scripts share; each sources it near its top:
#   source "$(dirname "$0")/lib.sh"        (tests/*.sh)
#   source tests/lib.sh                    (tests/suites/*.sh, from the top)
# A script of many checks calls fail for each that fails and finish at its
# end; a check after which nothing else can run calls die.

failures=0

# A failed check: said and counted; the script goes on with its next one.
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A failed check that the rest of the script cannot do without.
die() {
  echo "FAIL: $*" >&2
  exit 1
}

# The end of a script of checks: it fails when any check did, else says pass.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
  fi
  echo "$1"
}

# A script that cannot run here: in CI that is a failure, elsewhere a skip.
skip_or_fail() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $1" >&2
    exit 1
  fi
  echo "skipped: $1"
  exit 0
}

# missing_tools TOOL...: the array `missing` of those not on the PATH.
missing_tools() {
  missing=()
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
}

# needs TOOL...: the script runs only with all of them (see skip_or_fail).
needs() {
  missing_tools "$@"
  [ ${#missing[@]} -eq 0 ] || skip_or_fail "not installed: ${missing[*]}"
}

# hold_at_pause SECONDS COMMAND...: COMMAND in the background, its output
# and errors in the file console, its standard input the new fifo keys,
# held open on descriptor 3 so that a pause waits for a key that never
# comes (exec 3>&- ends it); pid is its process. Fails when no pause has
# shown within SECONDS.
hold_at_pause() {
  local seconds=$1 _
  shift
  mkfifo keys
  "$@" < keys > console 2>&1 &
  pid=$!
  exec 3> keys
  for _ in $(seq 1 $((seconds * 20))); do
    grep -q 'Press any key to continue' console && return 0
    sleep 0.05
  done
  return 1
}

# The number of jobs of builds and test runs: ZARN_JOBS (set by
# tests/all.sh -j N), else one per core.
job_count() { echo "${ZARN_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# zarn, zarn-check and zarn-sim with warnings as errors and no tests, in build-tools/:
# the one configuration the hardware suites share, so that one run of
# tests/all.sh builds it once. Sets ZARN to the zarn built. ZARN_JOBS, when
# set, is the number of build jobs of these helpers.
build_tools() {
  cmake -S . -B build-tools -DZARN_WERROR=ON -DBUILD_TESTING=OFF >/dev/null
  cmake --build build-tools --target zarn zarn-check zarn-sim -j "$(job_count)" \
    >/dev/null
  export ZARN=$PWD/build-tools/zarn
}

# The release build that the package and integration suites install from, in
# build-release/, built once for both.
build_release() {
  cmake -S . -B build-release -DZARN_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF >/dev/null
  cmake --build build-release -j "$(job_count)" >/dev/null
}
