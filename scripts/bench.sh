#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"

build="$top/build-bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZENTOR_TESTS=OFF -DZENTOR_BENCH=ON
cmake --build "$build" -j "$(nproc)"
for b in "$build"/bench/*_bench; do
    "$b" "$@"
done
