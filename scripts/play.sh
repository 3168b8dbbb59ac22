#!/usr/bin/env bash
# Installs what playing needs, builds the game alone (no tests, no benchmarks)
# into build-play/ and starts it in a window. Options go on to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-play -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEX_TESTS=OFF -DVEX_BENCH=OFF \
  -DVEX_WERROR="${VEX_WERROR:-OFF}" "${launcher[@]}" >/dev/null
cmake --build build-play -j "${VEX_JOBS:-$(nproc)}"
exec ./build-play/vexwings "$@"
