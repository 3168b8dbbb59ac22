#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under the address and
# undefined-behaviour sanitizers (build-fuzz/) and runs each one for a while:
#   scripts/fuzz.sh [seconds per target, default 5] [target ...]
# The seeds in tests/fuzz/corpus/ are read, never written: what a run finds
# goes to build-fuzz/corpus/<target>/, a crash to build-fuzz/crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
shift || true
cxx=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$cxx" ]; then
  echo "fuzz: no clang++, skipped" >&2
  exit 0
fi
cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build build-fuzz -j "${VEX_JOBS:-$(nproc)}"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
for target in "${targets[@]}"; do
  name=${target%_fuzz}
  work=build-fuzz/corpus/$name
  mkdir -p "$work"
  echo "== fuzz $name (${seconds}s) =="
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build-fuzz/${name}_fuzz" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
    -rss_limit_mb=2048 -dict="tests/fuzz/$name.dict" -artifact_prefix=build-fuzz/ \
    -print_final_stats=1 "$work" "tests/fuzz/corpus/$name" 2>&1 |
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|==|SUMMARY|ERROR|Done)" || true
  # grep hides libFuzzer's chatter; its exit status is the one that counts.
  [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "fuzz $name failed" >&2; exit 1; }
done
