#!/usr/bin/env bash
# Installs what is needed, builds Zentor and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"

build="$top/build"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZENTOR_TESTS=OFF
cmake --build "$build" -j "$(nproc)"

if [[ -x "$build/app/zentor" ]]; then
    cd "$top/samples" 2>/dev/null || cd "$top"
    exec "$build/app/zentor"
fi
echo "Zentor's libraries are built in $build; the program itself is not there yet."
