#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once plainly, once under
# the address and undefined-behaviour sanitizers; then a short run of each
# fuzz target (scripts/fuzz.sh) and a build of the release configuration a
# packager would (no tests run there). Warnings are errors throughout. Needs
# no display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export SDL_AUDIODRIVER=dummy
export VEX_WERROR=ON
for kind in plain asan; do
  bash scripts/build.sh "$kind"
  dir=build; [ "$kind" = asan ] && dir=build-asan
  echo "== tests ($kind) =="
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
done
echo "== fuzz targets =="
bash scripts/fuzz.sh 5
echo "== release build =="
bash scripts/build.sh release
