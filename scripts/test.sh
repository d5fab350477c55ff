#!/usr/bin/env bash
# Installs what is needed, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, fuzzes every file reader briefly, and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"

build="$top/build-test"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZENTOR_SANITIZE=ON -DZENTOR_TESTS=ON -DZENTOR_BENCH=ON
cmake --build "$build" -j "$(nproc)"

# The optimised build the run command makes must compile too: it warns about other things.
release="$top/build"
cmake -S "$top" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZENTOR_TESTS=OFF -DZENTOR_BENCH=ON
cmake --build "$release" -j "$(nproc)"

# The renderer traces frames on several threads: its tests also run under ThreadSanitizer.
tsan="$top/build-tsan"
cmake -S "$top" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZENTOR_TSAN=ON -DZENTOR_TESTS=ON
cmake --build "$tsan" -j "$(nproc)" --target render_tests
(cd "$tsan" && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j "$(nproc)" -R '^render\.')

# Every file reader fuzzed for a few seconds, in its own clang build.
"$top/scripts/fuzz.sh" 5

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "$(nproc)"
