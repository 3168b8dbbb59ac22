#!/usr/bin/env bash
# Long monkey run: scripts/monkey.sh [SECONDS] [JOBS] [BUILD_DIR]
# Runs JOBS monkeys side by side for SECONDS (default 600 s on 4 jobs, in the
# plain build), each on its own range of seeds, and sums their figures. A
# failing run is written as monkey-seed-N.txt in monkey-out/; replay it with
# the command at the top of that file.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600} jobs=${2:-4} build=${3:-build}
bash scripts/build.sh "$([ "$build" = build-asan ] && echo asan || echo plain)" > /dev/null
out=monkey-out && mkdir -p "$out"
export SDL_AUDIODRIVER=dummy
for j in $(seq 0 $((jobs - 1))); do
  # Seeds far apart, so the jobs never run the same one.
  "$build/tools/monkey/vex_monkey" --seed $((1000000 * j + 1)) --seconds "$seconds" \
    --replay-dir "$out" > "$out/job-$j.log" 2>&1 &
done
wait
cat "$out"/job-*.log | grep -E '^(FAIL|monkey:)' || true
awk '/^monkey:/ { runs += $2; g += $7; t += $9; f += $11; fails += $(NF-1) }
     END { printf "total: %d runs, %d gestures, %d inputs, %d frames; %d failures\n", runs, g, t, f, fails }' \
  "$out"/job-*.log
! grep -q '^FAIL' "$out"/job-*.log
