# What the benchmark scripts share; each sources it from the top of the
# tree, after its cd there:
#   source bench/lib.sh
# It sets build, the build folder: BENCH_BUILD, else build-bench.

build=${BENCH_BUILD:-build-bench}

# build_bench TARGET...: a release build of the targets in $build. A
# folder made here needs no tests; one that has them keeps them.
build_bench() {
  local testing=()
  [ -f "$build/CMakeCache.txt" ] || testing=(-DBUILD_TESTING=OFF)
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release "${testing[@]}" >/dev/null
  cmake --build "$build" --target "$@" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
}

# machine_line PROGRAM: the line above a table of figures: PROGRAM's
# commit, the kernel, the processor and the number of its cores.
machine_line() {
  echo "$1 $(git rev-parse --short HEAD 2>/dev/null || echo '?'), $(uname -srm)," \
    "$(grep -m1 'model name' /proc/cpuinfo 2>/dev/null | cut -d: -f2- | sed 's/^ //')," \
    "$(nproc 2>/dev/null) cpus"
}
