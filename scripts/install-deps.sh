#!/usr/bin/env bash
# Installs the Debian packages Vexwings needs to build and play (scripts/play.sh).
# Safe to run again: it only asks apt for what is missing. More packages can be
# named after it; the test command adds what the tests need that way
# (scripts/install-test-deps.sh).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libbox2d-dev libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libgumbo-dev
  python3 python3-cairo python3-numpy librsvg2-bin fonts-dejavu-core fonts-comic-neue
  sox vorbis-tools ffmpeg
  "$@"
)

bash "$(dirname "$0")/ensure-packages.sh" "${packages[@]}"
