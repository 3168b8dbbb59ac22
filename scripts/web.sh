#!/usr/bin/env bash
# Builds the game for the browser into build-web/site/ and serves it at
# http://127.0.0.1:8080/ (a phone on the same network reaches it through this
# machine's address with --host 0.0.0.0). build-web/site/ is a static folder
# that any static host can serve as it is.
#   bash scripts/web.sh [--build-only] [--port N] [--host ADDRESS]
# The libraries built for the browser are cached outside the clone
# (scripts/web-deps.sh). VEX_JOBS caps the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0 port=8080 host=127.0.0.1
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --port) port=$2; shift ;;
    --host) host=$2; shift ;;
    *) echo "usage: $0 [--build-only] [--port N] [--host ADDRESS]" >&2; exit 2 ;;
  esac
  shift
done
bash scripts/install-deps.sh
sysroot=$(bash scripts/web-deps.sh | tail -n 1)
export NODE_PATH=/usr/share/nodejs
extra=()
if command -v ccache >/dev/null 2>&1; then extra+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$sysroot/toolchain.cmake" -DVEX_WERROR="${VEX_WERROR:-OFF}" \
  "${extra[@]}" >/dev/null
cmake --build build-web -j "${VEX_JOBS:-$(nproc)}"
/usr/bin/python3 tools/web/make_site.py --build build-web --out build-web/site
[ "$build_only" = 1 ] && exit 0
exec /usr/bin/python3 tools/web/serve.py build-web/site --port "$port" --host "$host"
