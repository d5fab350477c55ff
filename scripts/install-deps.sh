#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Zentor needs.
# Quick and quiet when everything is already there; refreshes the package lists
# only when something is missing.
set -euo pipefail

packages=(
    # toolchain
    g++ cmake ninja-build pkg-config
    # tests and benchmarks
    googletest libgtest-dev libgmock-dev libbenchmark-dev locales assimp-utils python3-ezdxf
    # image tools that make and decode the image fixtures
    imagemagick netpbm
    # the fuzz targets: libFuzzer comes with clang's runtime libraries
    clang libclang-rt-dev
    # the window system layer
    qt6-base-dev libxcb1-dev
    # fonts: fontconfig finds them for the font dialog and the text tool, FreeType reads the
    # text tool's outlines, the tests use DejaVu, and its condensed faces stand in for the
    # program font's
    libfontconfig-dev libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
    # the installer: deflate for its extractor, zip to pack the distribution (unzip lists it),
    # the font cache it refreshes and the checker of the menu entries it writes
    zlib1g-dev zip unzip fontconfig desktop-file-utils
    # movies: compressed AVI output and reading, the preview's decoding, and the tools the
    # tests check the written files with
    libavcodec-dev libavformat-dev libavutil-dev libswscale-dev ffmpeg
    # the check of the running program on a real X server, and its screenshots
    xvfb openbox xdotool x11-utils imagemagick
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
