#!/usr/bin/env bash
# install_test.sh BUILD_DIR APP_ID
# Installs the build into a temporary prefix, checks that every piece landed where a desktop
# looks for it, and starts the installed game headless for a frame.
set -euo pipefail
build=$1; id=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install_test: $*" >&2; exit 1; }
for f in bin/vexwings share/vexwings/res/levels/levels.json share/vexwings/res/bg_game_new.jpg \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
for n in 16 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${n}x${n}/apps/$id.png
  [ -s "$icon" ] || fail "missing the ${n}x${n} icon"
  # a PNG of that size: the width and height of its IHDR chunk
  size=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
  [ "$size" = "${n}x${n}" ] || fail "the ${n}x${n} icon is $size"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$id.desktop"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null
fi

# Started from its prefix with no --res, one frame, the state written out: it runs on the
# installed resources, reaches the title screen and writes progress into the given folder.
state=$(cd "$tmp" && SDL_AUDIODRIVER=dummy "$prefix/bin/vexwings" --headless --frames 1 \
        --docs "$tmp/docs" --dump-state -)
grep -q "\"resources\": \"$prefix/share/vexwings/res\"" <<<"$state" \
  || fail "the installed game did not use its own resources: $state"
grep -q '"screen": "title"' <<<"$state" || fail "no title screen: $state"
[ -e "$tmp/docs/levels.db" ] || fail "no progress store in the documents folder"

# A screenshot needs SDL, which comes in the installed module beside the binary's libraries.
module=$(find "$prefix/lib"* -name vexwings-sdl.so | head -1)
[ -n "$module" ] || fail "missing the SDL module"
loaded=$(cd "$tmp" && LD_DEBUG=files SDL_AUDIODRIVER=dummy "$prefix/bin/vexwings" --headless \
         --frames 1 --docs "$tmp/docs" --window 240x160 --screenshot "$tmp/shot.png" 2>&1) \
  || fail "no screenshot from the installed game: $loaded"
grep -q "file=$module " <<<"$loaded" || fail "the installed game did not load its own module"
[ -s "$tmp/shot.png" ] || fail "no screenshot written"

# Without its module the installed game draws nothing: it never loads the build tree's.
rm "$module"
loaded=$(cd "$tmp" && LD_DEBUG=files SDL_AUDIODRIVER=dummy "$prefix/bin/vexwings" --headless \
         --frames 1 --docs "$tmp/docs" --window 240x160 --screenshot "$tmp/shot2.png" 2>&1) \
  && fail "the installed game made a screenshot without its module"
grep -q "the desktop backend is missing" <<<"$loaded" \
  || fail "no clear error for the missing module: $loaded"
if grep -q "file=$build/.*vexwings-sdl.so " <<<"$loaded"; then
  fail "the installed game loaded the build tree's module"
fi
echo "installed and started from $prefix"
