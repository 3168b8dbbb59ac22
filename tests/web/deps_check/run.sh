#!/usr/bin/env bash
# Builds the web libraries (scripts/web-deps.sh), then a small program linking all of them
# with the toolchain file they come with, and runs it under node and in headless Chromium:
#   bash tests/web/deps_check/run.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build-web-check}
sysroot=$(bash "$root/scripts/web-deps.sh")

# Half a second of a tone, as WAVE and as Ogg Vorbis (the kinds of sound the game ships).
mkdir -p "$build/sounds"
python3 - "$build/sounds/tone.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)
    w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(i * 0.125))) for i in range(11025)))
PY
oggenc -Q -o "$build/sounds/tone.ogg" "$build/sounds/tone.wav"

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$sysroot/toolchain.cmake" -DVEX_CHECK_SOUNDS="$build/sounds" >/dev/null
cmake --build "$build" -j "${VEX_JOBS:-$(nproc)}"
node --no-experimental-fetch "$build/deps_check.js"
/usr/bin/python3 "$here/in_browser.py" "$build" || [ $? -eq 77 ]
