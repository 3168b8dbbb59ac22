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
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
