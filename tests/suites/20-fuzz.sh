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

rm -rf "$build/seeds" "$build/artifacts"
mkdir -p "$build/corpus" "$build/artifacts"
bash fuzz/make_corpus.sh "$build/seeds"
echo "fuzzing for ${seconds}s"
if ! "$fuzzer" -fork=2 -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0 \
    -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -dict=fuzz/zarn.dict -artifact_prefix="$build/artifacts/" \
    -print_final_stats=1 "$build/corpus" "$build/seeds" >"$build/fuzz.log" 2>&1; then
  grep -v '^#' "$build/fuzz.log" | tail -60
  echo "FAIL: the fuzzer found an input that breaks the compiler:" >&2
  ls "$build/artifacts" >&2
  exit 1
fi
# Jobs' status lines can run together; show the last one alone.
grep -oE '#[0-9]+: cov: [^#]*' "$build/fuzz.log" | tail -1 || true
echo "fuzzing found nothing"

# zarn-lsp: what a client writes, framed and handled, and its reading of
# the words of generated programs, from the inputs in fuzz/lsp-seeds/
lsp_seconds=${ZARN_LSP_FUZZ_SECONDS:-30}
cmake --build "$build" --target zarn_lsp_fuzz -j "$(job_count)"
rm -rf "$build/lsp-corpus" && mkdir -p "$build/lsp-corpus"
echo "fuzzing zarn-lsp for ${lsp_seconds}s"
if ! "$build/fuzz/zarn_lsp_fuzz" -fork=2 -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0 \
    -max_total_time="$lsp_seconds" -rss_limit_mb=2048 -timeout=10 -max_len=8192 \
    -artifact_prefix="$build/artifacts/lsp-" -print_final_stats=1 \
    "$build/lsp-corpus" fuzz/lsp-seeds >"$build/lsp-fuzz.log" 2>&1; then
  grep -v '^#' "$build/lsp-fuzz.log" | tail -60
  echo "FAIL: the fuzzer found an input that breaks zarn-lsp:" >&2
  ls "$build/artifacts" >&2
  exit 1
fi
grep -oE '#[0-9]+: cov: [^#]*' "$build/lsp-fuzz.log" | tail -1 || true
echo "fuzzing zarn-lsp found nothing"

# zarn-sim --dap: what a client writes, framed and handled by the adapter,
# from the inputs in fuzz/dap-seeds/
dap_seconds=${ZARN_DAP_FUZZ_SECONDS:-30}
cmake --build "$build" --target zarn_dap_fuzz -j "$(nproc 2>/dev/null || echo 2)"
rm -rf "$build/dap-corpus" && mkdir -p "$build/dap-corpus"
echo "fuzzing zarn-sim --dap for ${dap_seconds}s"
if ! "$build/fuzz/zarn_dap_fuzz" -fork=2 -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0 \
    -max_total_time="$dap_seconds" -rss_limit_mb=2048 -timeout=20 -max_len=8192 \
    -artifact_prefix="$build/artifacts/dap-" -print_final_stats=1 \
    "$build/dap-corpus" fuzz/dap-seeds >"$build/dap-fuzz.log" 2>&1; then
  grep -v '^#' "$build/dap-fuzz.log" | tail -60
  echo "FAIL: the fuzzer found an input that breaks zarn-sim --dap:" >&2
  ls "$build/artifacts" >&2
  exit 1
fi
grep -oE '#[0-9]+: cov: [^#]*' "$build/dap-fuzz.log" | tail -1 || true
echo "fuzzing zarn-sim --dap found nothing"
