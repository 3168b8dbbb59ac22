#!/usr/bin/env bash
# Long kill test: scripts/killtest.sh [KILLS] [SEED] [BUILD_DIR]
# Kills the saving game KILLS times (default 500) over one documents folder,
# checking the store, the value files and the next start after every kill.
# On a failure the folder is kept and its path printed.
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-500} seed=${2:-1} build=${3:-build}
bash scripts/build.sh "$([ "$build" = build-asan ] && echo asan || echo plain)" > /dev/null
SDL_AUDIODRIVER=dummy "$build/tools/killtest/vex_killtest" --kills "$kills" --seed "$seed"
