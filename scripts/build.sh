#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh [plain|asan|release]
#   plain   build/          the everyday tree, with tests and benchmarks
#   asan    build-asan/     Debug, address and undefined-behaviour sanitizers, tests
#   release build-release/  Release, as a packager builds it, here with the tests
#                           and benchmarks (the test command runs its tests)
# Warnings are errors when VEX_WERROR=ON is in the environment (the test command sets it).
# VEX_JOBS caps the parallel jobs (default: every core); ccache is used when installed.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-plain}
case "$kind" in
  plain)   dir=build; extra=() ;;
  asan)    dir=build-asan; extra=(-DVEX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DVEX_BENCH=OFF) ;;
  release) dir=build-release; extra=(-DCMAKE_BUILD_TYPE=Release) ;;
  *) echo "usage: $0 [plain|asan|release]" >&2; exit 2 ;;
esac
if command -v ccache >/dev/null 2>&1; then extra+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$dir" -G Ninja -DVEX_WERROR="${VEX_WERROR:-OFF}" "${extra[@]}" >/dev/null
cmake --build "$dir" -j "${VEX_JOBS:-$(nproc)}"
