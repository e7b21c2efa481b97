#!/usr/bin/env bash
# Builds the libFuzzer harness with clang and fuzzes whole compiles for about
# a minute from the golden cases, after replaying every input that once broke
# a compile; then zarn-lsp and zarn-sim --dap for half a minute each. Fails
# on any crash, leak, hang or broken invariant.
# Needs clang++ that links libFuzzer (clang, libclang-rt-14-dev).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build-fuzz
seconds=${ZARN_FUZZ_SECONDS:-60}
source tests/lib.sh

command -v clang++ >/dev/null || skip_or_fail "clang++ not found"
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' \
  >"$probe/probe.cc"
clang++ -fsanitize=fuzzer "$probe/probe.cc" -o "$probe/probe" 2>/dev/null ||
  skip_or_fail "clang++ cannot link libFuzzer (libclang-rt-14-dev?)"

CC=clang CXX=clang++ cmake -S . -B "$build" -DZARN_FUZZ=ON -DZARN_WERROR=ON \
  -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target zarn_fuzz -j "$(job_count)"
fuzzer="$build/fuzz/zarn_fuzz"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1

# fuzz_for HARNESS PROGRAM SECONDS SEEDS [OPTION...]: builds the fuzz
# target HARNESS, zarn_fuzz or zarn_<name>_fuzz, and fuzzes it for SECONDS
# with the fuzzer's OPTIONs from the folder SEEDS and its corpus in the
# build, corpus or <name>-corpus; its log and the inputs that break it are
# named likewise. PROGRAM names what it fuzzes in what it says; empty for
# the compiler.
fuzz_for() {
  local harness=$1 program=$2 seconds=$3 seeds=$4
  shift 4
  local name=${harness#zarn_}
  name=${name%fuzz}
  name=${name//_/-}
  local log=$build/${name}fuzz.log
  cmake --build "$build" --target "$harness" -j "$(job_count)"
  mkdir -p "$build/${name}corpus" "$build/artifacts"
  echo "fuzzing ${program:+$program }for ${seconds}s"
  if ! "$build/fuzz/$harness" -fork=2 -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0 \
      -max_total_time="$seconds" -rss_limit_mb=2048 "$@" \
      -artifact_prefix="$build/artifacts/$name" -print_final_stats=1 \
      "$build/${name}corpus" "$seeds" >"$log" 2>&1; then
    grep -v '^#' "$log" | tail -60
    echo "FAIL: the fuzzer found an input that breaks ${program:-the compiler}:" >&2
    ls "$build/artifacts" >&2
    exit 1
  fi
  # Jobs' status lines can run together; show the last one alone.
  grep -oE '#[0-9]+: cov: [^#]*' "$log" | tail -1 || true
  echo "fuzzing ${program:+$program }found nothing"
}

regressions=()
for f in fuzz/regressions/*; do
  case "$f" in *.md) continue ;; esac
  [ -f "$f" ] && regressions+=("$f")
done
if [ ${#regressions[@]} -gt 0 ]; then
  echo "replaying ${#regressions[@]} regression input(s)"
  "$fuzzer" "${regressions[@]}" >"$build/regressions.log" 2>&1 || {
    cat "$build/regressions.log"
    echo "FAIL: a regression input breaks the compiler again" >&2
    exit 1
  }
fi

# Whole compiles from the golden cases; the corpus grows from run to run.
rm -rf "$build/seeds" "$build/artifacts"
bash fuzz/make_corpus.sh "$build/seeds"
fuzz_for zarn_fuzz "" "$seconds" "$build/seeds" -timeout=10 -dict=fuzz/zarn.dict

# zarn-lsp: what a client writes, framed and handled, and its reading of
# the words of generated programs, from the inputs in fuzz/lsp-seeds/
rm -rf "$build/lsp-corpus"
fuzz_for zarn_lsp_fuzz zarn-lsp "${ZARN_LSP_FUZZ_SECONDS:-30}" fuzz/lsp-seeds \
  -timeout=10 -max_len=8192

# zarn-sim --dap: what a client writes, framed and handled by the adapter,
# from the inputs in fuzz/dap-seeds/
rm -rf "$build/dap-corpus"
fuzz_for zarn_dap_fuzz "zarn-sim --dap" "${ZARN_DAP_FUZZ_SECONDS:-30}" fuzz/dap-seeds \
  -timeout=20 -max_len=8192
