#!/usr/bin/env bash
# Writes the fuzzer's seed inputs into the folder given: every golden case as
# its header, a byte 0xFF and its source (the harness splits there), and a
# few made-up inputs that reach far corners (every byte value, a program one
# cell too large). Built fresh each time, so the seeds follow the cases.
set -euo pipefail
out=${1:?usage: make_corpus.sh <output folder>}
root="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$out"

for case_dir in "$root"/tests/golden/*/; do
  name=$(basename "$case_dir")
  in="$case_dir/in"
  # A case whose header or source is missing or a folder gets an empty one.
  sources=()
  for source in "$in"/*.zsf; do
    if [ -f "$source" ]; then sources+=("$source"); fi
  done
  [ ${#sources[@]} -gt 0 ] || sources=(/dev/null)
  i=0
  for source in "${sources[@]}"; do
    {
      if [ -f "$in/ZARN.HED" ]; then cat "$in/ZARN.HED"; fi
      printf '\377'
      cat "$source"
    } >"$out/golden-$name-$i"
    i=$((i + 1))
  done
done

# Every byte value in the header and in the source (0xFF only in the source,
# where it is no separator).
python3 - "$out" <<'PY'
import sys
out = sys.argv[1]
every = bytes(range(256))
no_ff = bytes(range(255))
open(f"{out}/bytes-header", "wb").write(no_ff + b" END\xff: main DUP ;")
open(f"{out}/bytes-source", "wb").write(b"LIT LIT DUP D END\xff: main " + every + b" ;")
# 2 cells of startup jump + 3999 literals of 2 cells = 8000; one more cell
# is one too many.
body = b" 1" * 3999
open(f"{out}/cells-8000", "wb").write(b"LIT LIT END\xff: main" + body)
open(f"{out}/cells-8001", "wb").write(b"LIT LIT END\xff: main" + body + b" ;")
PY
