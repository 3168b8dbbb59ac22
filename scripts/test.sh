#!/usr/bin/env bash
# Installs what is missing, checks that the sources follow .clang-format
# (scripts/format-check.sh), builds and runs every test: once in the release
# configuration a packager builds, once under the address and
# undefined-behaviour sanitizers, the game's browser build (scripts/web.sh) with
# the release tests, replayed in node and played in headless Chromium; then the
# browser build's libraries (built once into a cache outside the clone,
# scripts/web-deps.sh) are checked under node; then a short run of each fuzz
# target (scripts/fuzz.sh). Warnings are errors throughout. Needs no display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
echo "== format =="
bash scripts/format-check.sh
export SDL_AUDIODRIVER=dummy
export VEX_WERROR=ON
# The browser build first: the release tests replay it against the native binary and play it
# in headless Chromium, and must find it.
echo "== web build =="
bash scripts/web.sh --build-only
export VEX_WEB_REQUIRED=1
for kind in release asan; do
  bash scripts/build.sh "$kind"
  dir=build-release; [ "$kind" = asan ] && dir=build-asan
  echo "== tests ($kind) =="
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$dir" --output-on-failure -j "${VEX_JOBS:-$(nproc)}"
done
echo "== web libraries =="
bash tests/web/deps_check/run.sh
echo "== fuzz targets =="
bash scripts/fuzz.sh 5
