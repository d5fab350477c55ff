#!/usr/bin/env bash
# Installs what is needed, builds Zentor and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"

build="$top/build"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZENTOR_TESTS=OFF
cmake --build "$build" -j "$(nproc)"

# The projects the program's default settings name (the renders, the pictures and the
# temporary files), listed once in the directory it starts in, as an installation would.
samples="$top/samples"
if [[ ! -f "$samples/PROJECTS.VRN" && "$samples" != *[[:space:]]* ]]; then
    stored="C:${samples//\//\\}"
    mkdir -p "$samples/Anim" "$samples/Targa"
    printf 'Anim:\t%s\\Anim\nTarga:\t%s\\Targa\nTemp:\tC:\\tmp\n\n' "$stored" "$stored" \
        >"$samples/PROJECTS.VRN"
fi

if [[ -x "$build/app/zentor" ]]; then
    cd "$samples"
    exec "$build/app/zentor"
fi
echo "Zentor's libraries are built in $build; the program itself is not there yet."
