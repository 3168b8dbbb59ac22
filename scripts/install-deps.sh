#!/usr/bin/env bash
# Installs the Debian packages Vexwings needs to build, play and test.
# Safe to run again: it only asks apt for what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libbox2d-dev libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libgumbo-dev
  libgtest-dev libgmock-dev
  clang libclang-rt-14-dev clang-format
  python3 python3-cairo python3-numpy librsvg2-bin fonts-dejavu-core fonts-comic-neue
  sox vorbis-tools ffmpeg
  xvfb xauth libx11-dev
  desktop-file-utils appstream
  chromium python3-websocket
)
# The browser build's own toolchain and libraries come from scripts/web-deps.sh.

bash "$(dirname "$0")/ensure-packages.sh" "${packages[@]}"
