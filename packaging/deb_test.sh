#!/usr/bin/env bash
# deb_test.sh SOURCE_DIR
# Builds the Debian package from a copy of the sources as Debian would
# (dpkg-buildpackage -us -uc -b), holds it to lintian (no errors, no warnings),
# unpacks it into a scratch root and starts the installed game headless on the
# scripted level-1 win; the desktop entry and metainfo it installed validate.
set -euo pipefail
src=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "deb_test: $*" >&2; exit 1; }

# The sources as a checkout holds them (untracked new files too), nothing built.
mkdir "$tmp/vexwings"
(cd "$src" && git ls-files -co --exclude-standard -z | xargs -0 tar -cf - --) \
  | tar -xf - -C "$tmp/vexwings"
# A second run of the test compiles nothing again: ccache sees the same folders.
export PATH=/usr/lib/ccache:$PATH CCACHE_BASEDIR=$tmp
export DEB_BUILD_OPTIONS="parallel=${VEX_JOBS:-$(nproc)}"
(cd "$tmp/vexwings" && dpkg-buildpackage -us -uc -b > "$tmp/build.log" 2>&1) \
  || { tail -40 "$tmp/build.log"; fail "dpkg-buildpackage failed"; }
deb=$(ls "$tmp"/vexwings_*.deb)
changes=$(ls "$tmp"/vexwings_*.changes)

lint=$(lintian --fail-on error,warning "$changes" 2>&1) || fail "lintian: $lint"
if echo "$lint" | grep -E '^[EW]: ' >/dev/null; then fail "lintian: $lint"; fi

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0 libcurl4 libbox2d; do
  echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib: $depends"
done

root=$tmp/root
dpkg -x "$deb" "$root"
for f in usr/games/vexwings usr/lib/games/vexwings/vexwings-sdl.so \
         usr/lib/games/vexwings/vexwings-mixer.so \
         usr/share/games/vexwings/res/levels/levels.json usr/share/man/man6/vexwings.6.gz \
         usr/share/applications/org.vexwings.Vexwings.desktop \
         usr/share/metainfo/org.vexwings.Vexwings.metainfo.xml \
         usr/share/icons/hicolor/256x256/apps/org.vexwings.Vexwings.png; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
desktop-file-validate "$root/usr/share/applications/org.vexwings.Vexwings.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.vexwings.Vexwings.metainfo.xml" \
  > /dev/null

# The installed game, on its own resources, wins level 1 from the script.
state=$(cd "$tmp" && SDL_AUDIODRIVER=dummy "$root/usr/games/vexwings" --headless --docs "$tmp/docs" \
        --level 1 --input "$src/tests/data/level1_win.txt" --frames 900 --dump-state -)
echo "$state" | grep -q "\"resources\": \"$root/usr/share/games/vexwings/res\"" \
  || fail "the installed game did not use its own resources: $state"
echo "$state" | grep -q '"highScore": 70000' || fail "level 1 was not won: $state"
echo "lintian: ${lint:-no tags}"
echo "built, linted, unpacked and played $(basename "$deb")"
