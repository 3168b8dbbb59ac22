#!/usr/bin/env bash
# Builds every library the browser build links, with emscripten, from Debian's own source
# packages, into a sysroot cached outside the clone, and prints the sysroot's path as the
# last line on standard output (everything else goes to standard error):
#   sysroot=$(bash scripts/web-deps.sh)
#   emcmake cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE="$sysroot/toolchain.cmake"
#
# The sysroot holds include/, lib/*.a, a CMake package for each library (the same target
# names as Debian's native packages: SDL2::SDL2, SDL2_image::SDL2_image,
# SDL2_mixer::SDL2_mixer, box2d::box2d, SQLite::SQLite3, nlohmann_json::nlohmann_json,
# and gumbo through pkg-config) and toolchain.cmake, which wraps emscripten's own.
#
# The cache folder is ${VEX_WEB_CACHE:-$HOME/.cache/vexwings-web}/<key>, where the key
# hashes the Debian source versions, `emcc --version`, the flags emcc gives clang and this
# script, so a change to any of them builds a new sysroot and a warm run takes seconds.
# VEX_JOBS caps the parallel jobs (default: every core).
#
# Nothing is fetched but Debian source packages (apt-get source); the libraries are linked
# by path, never through emscripten's downloadable ports.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
say() { echo "web-deps: $*" >&2; }

bash "$here/ensure-packages.sh" emscripten nodejs binaryen llvm clang lld \
  dpkg-dev xz-utils build-essential tcl ninja-build cmake pkg-config >&2
# Debian's emscripten finds its node modules (acorn) only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
jobs=${VEX_JOBS:-$(nproc)}
cache=${VEX_WEB_CACHE:-$HOME/.cache/vexwings-web}

# Debian source package and the upstream version the browser build is made from.
sources=(
  libsdl2=2.26.5
  libsdl2-image=2.6.3
  libsdl2-mixer=2.6.2
  box2d=2.4.1
  sqlite3=3.40.1
  gumbo-parser=0.10.1
  nlohmann-json3=3.11.2
)

# The newest Debian revision of package $1 whose upstream version is $2, from apt's lists.
debian_version() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' |
    grep -E "^([0-9]+:)?$(printf '%s' "$2" | sed 's/\./\\./g')([+~-]|$)" | sort -V | tail -n 1
}

# Adds deb-src entries mirroring the machine's bookworm deb entries (or Debian's own mirror
# when there are none) and refreshes apt's lists, so apt-get source can find the packages.
add_deb_src() {
  local sudo="" list=/etc/apt/sources.list.d/vexwings-deb-src.sources entries=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] && [ "$f" != "$list" ] || continue
    entries+=$(awk -v RS= -v ORS='\n\n' '/Types:.*deb/ && /Suites:.*bookworm/' "$f" |
      sed -E 's/^Types:.*/Types: deb-src/')$'\n\n'
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    entries+=$(sed -nE 's/^deb (.*bookworm.*)$/deb-src \1/p' "$f")$'\n'
  done
  if [ -z "${entries//[[:space:]]/}" ]; then
    entries=$'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
  fi
  if [[ "$entries" == *"Types:"* ]]; then
    printf '%s\n' "$entries" | $sudo tee "$list" >/dev/null
  else
    printf '%s\n' "$entries" | $sudo tee "${list%.sources}.list" >/dev/null
  fi
  say "added deb-src entries; refreshing apt's lists"
  $sudo apt-get update -qq >&2
}

versions=()
resolve_versions() {
  versions=()
  local s v
  for s in "${sources[@]}"; do
    v=$(debian_version "${s%%=*}" "${s#*=}")
    [ -n "$v" ] || return 1
    versions+=("${s%%=*}=$v")
  done
}
if ! resolve_versions; then
  add_deb_src
  resolve_versions || {
    say "apt has no source package for one of: ${sources[*]}"
    exit 1
  }
fi

emflags=$(emcc -O2 --cflags)
emversion=$(emcc --version | sed -n 1p)
key=$(printf '%s\n' "${versions[@]}" "$emversion" "$emflags" "$(cat "$0")" | sha256sum | cut -c1-16)
sysroot=$cache/$key
if [ -f "$sysroot/.complete" ]; then
  echo "$sysroot"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
if [ -f "$sysroot/.complete" ]; then # another run built it while this one waited
  echo "$sysroot"
  exit 0
fi

started=$SECONDS
work=$cache/build-$key
rm -rf "$work" "$sysroot"
mkdir -p "$work/src" "$work/obj" "$sysroot"/{include/SDL2,include/nlohmann,lib/cmake,lib/pkgconfig}
say "building into $sysroot with $jobs jobs: ${versions[*]}"
(cd "$work/src" && for v in "${versions[@]}"; do
  apt-get source -qq --only-source "$v" >/dev/null 2>"$work/apt-source.log" || {
    cat "$work/apt-source.log" >&2
    exit 1
  }
done)
src() { find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -n 1; }
sdl=$(src libsdl2) img=$(src libsdl2-image) mix=$(src libsdl2-mixer)
b2d=$(src box2d) sql=$(src sqlite3) gum=$(src gumbo-parser) njs=$(src nlohmann-json3)

# One ninja file compiles every library at once. Compiling is clang with exactly the flags
# emcc would give it (`emcc --cflags`): the objects are the same, without emcc's start-up
# cost for each of the few hundred files.
llvm=$(em-config LLVM_ROOT)
ninja_file=$work/build.ninja
{
  echo "emflags = $emflags"
  echo "rule cc"
  echo "  command = $llvm/clang \$emflags \$flags -c \$in -o \$out"
  echo "  description = CC \$in"
  echo "rule cxx"
  echo "  command = $llvm/clang++ \$emflags \$flags -c \$in -o \$out"
  echo "  description = CXX \$in"
  echo "rule ar"
  echo "  command = rm -f \$out && $llvm/llvm-ar rcs \$out \$in"
  echo "  description = AR \$out"
  # SQLite's build tools must run here, so its amalgamation is made with the native compiler.
  echo "rule amalgamation"
  echo "  command = cd $work/sqlite-native && $sql/configure --disable-tcl --quiet >/dev/null && make -s sqlite3.c >/dev/null"
  echo "  description = sqlite3.c (native)"
} >"$ninja_file"
mkdir -p "$work/sqlite-native"

# add_lib NAME RULE FLAGS FILE... : compiles the files and archives them as lib/libNAME.a.
add_lib() {
  local name=$1 rule=$2 flags=$3 objs=() f o
  shift 3
  for f in "$@"; do
    o=$work/obj/$name/$(echo "${f#"$work/"}" | tr '/' '_').o
    objs+=("$o")
    printf 'build %s: %s %s\n  flags = %s\n' "$o" "$rule" "$f" "$flags"
  done >>"$ninja_file"
  printf 'build %s: ar %s\n' "$sysroot/lib/lib$name.a" "${objs[*]}" >>"$ninja_file"
}

opt="-O2 -DNDEBUG -g0"
# SDL's own settings for the browser (include/SDL_config_emscripten.h), plus its dummy video
# driver, which headless runs in node select with SDL_VIDEODRIVER=dummy.
sdl_dirs=(. atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file
  filesystem/emscripten haptic haptic/dummy hidapi joystick joystick/emscripten libm
  loadso/dlopen locale locale/emscripten misc misc/emscripten power power/emscripten render
  render/software render/opengles2 sensor sensor/dummy stdlib thread thread/generic timer
  timer/unix video video/dummy video/emscripten video/yuv2rgb)
sdl_files=()
for d in "${sdl_dirs[@]}"; do sdl_files+=("$sdl/src/$d"/*.c); done
add_lib SDL2 cc "$opt -fno-strict-aliasing -fvisibility=hidden -I$sdl/include -idirafter $sdl/src/video/khronos -DSDL_VIDEO_DRIVER_DUMMY=1" \
  "${sdl_files[@]}"
sdl_build="-DBUILD_SDL -I$sdl/include"
add_lib SDL2_image cc "$opt $sdl_build -DUSE_STBIMAGE -DLOAD_PNG -DSDL_IMAGE_SAVE_PNG=1 -DLOAD_JPG -DSDL_IMAGE_SAVE_JPG=0 -DLOAD_BMP" \
  "$img"/IMG*.c
# Sounds are WAVE and Ogg Vorbis, the latter through SDL_mixer's built-in decoder.
add_lib SDL2_mixer cc "$opt $sdl_build -I$mix/include -I$mix/src -I$mix/src/codecs -DMUSIC_WAV -DMUSIC_OGG -DOGG_USE_STB" \
  $(sed -n '/^add_library(SDL2_mixer$/,/^)/s/^ *\(src\/.*\.c\)$/\1/p' "$mix/CMakeLists.txt" | sed "s|^|$mix/|")
add_lib box2d cxx "$opt -std=c++17 -I$b2d/include -I$b2d/src" $(find "$b2d/src" -name '*.cpp' | sort)
add_lib gumbo cc "$opt -std=c99 -I$gum/src" "$gum"/src/*.c
# One thread, no extensions to load: the rest as SQLite's defaults.
printf 'build %s: amalgamation\n' "$work/sqlite-native/sqlite3.c" >>"$ninja_file"
add_lib sqlite3 cc "$opt -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DHAVE_USLEEP=1" "$work/sqlite-native/sqlite3.c"

ninja -C "$work" -f "$ninja_file" -j "$jobs" >"$work/ninja.log" 2>&1 || {
  tail -n 40 "$work/ninja.log" >&2
  say "build failed; the full log is $work/ninja.log"
  exit 1
}

# Headers, laid out as Debian lays them out natively.
cp "$sdl"/include/*.h "$img/SDL_image.h" "$mix/include/SDL_mixer.h" "$sysroot/include/SDL2/"
cp -r "$b2d/include/box2d" "$sysroot/include/"
cp "$work/sqlite-native/sqlite3.h" "$work/sqlite-native/sqlite3ext.h" "$sysroot/include/"
cp "$gum/src/gumbo.h" "$gum/src/tag_enum.h" "$sysroot/include/"
cp "$njs"/single_include/nlohmann/*.hpp "$sysroot/include/nlohmann/"

# config PACKAGE VERSION TARGET KIND VALUE [EXTRA]: a CMake package defining one imported
# target; KIND is STATIC with the archive's name, or INTERFACE. SDL's headers are ordinary
# (not system) includes so they win over the old SDL headers emscripten puts on its path.
config() {
  local pkg=$1 version=$2 target=$3 kind=$4 value=$5 extra=${6:-}
  local dir=$sysroot/lib/cmake/$pkg
  mkdir -p "$dir"
  {
    echo "# Made by scripts/web-deps.sh for the browser build."
    echo "get_filename_component(_root \"\${CMAKE_CURRENT_LIST_DIR}/../../..\" ABSOLUTE)"
    echo "if(NOT TARGET $target)"
    if [ "$kind" = STATIC ]; then
      echo "  add_library($target STATIC IMPORTED)"
      echo "  set_target_properties($target PROPERTIES IMPORTED_LOCATION \"\${_root}/lib/$value\")"
    else
      echo "  add_library($target INTERFACE IMPORTED)"
    fi
    echo "  set_target_properties($target PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"\${_root}/include\")"
    [ -z "$extra" ] || echo "  $extra"
    echo "endif()"
    echo "set(${pkg}_FOUND TRUE)"
  } >"$dir/${pkg}Config.cmake"
  cat >"$dir/${pkg}ConfigVersion.cmake" <<EOF
set(PACKAGE_VERSION "$version")
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
  if(PACKAGE_FIND_VERSION STREQUAL PACKAGE_VERSION)
    set(PACKAGE_VERSION_EXACT TRUE)
  endif()
endif()
EOF
}
sdl_props='IMPORTED_NO_SYSTEM TRUE INTERFACE_INCLUDE_DIRECTORIES "${_root}/include/SDL2;${_root}/include"'
# SDL's audio calls these JavaScript functions, so the link must keep them. The list is a
# file because no quoting carries a '$' through CMake, ninja and the shell. A program that
# sets this emscripten setting itself replaces the list, so it must name these too.
echo '["$autoResumeAudioContext", "$dynCall"]' >"$sysroot/lib/sdl2-library-funcs.json"
sdl_link='"-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_root}/lib/sdl2-library-funcs.json"'
config SDL2 2.26.5 SDL2::SDL2 STATIC libSDL2.a \
  "set_target_properties(SDL2::SDL2 PROPERTIES $sdl_props INTERFACE_LINK_OPTIONS $sdl_link)
  add_library(SDL2::SDL2-static ALIAS SDL2::SDL2)
  set(SDL2_LIBRARIES SDL2::SDL2)"
config SDL2_image 2.6.3 SDL2_image::SDL2_image STATIC libSDL2_image.a \
  "include(CMakeFindDependencyMacro)
  find_dependency(SDL2 CONFIG)
  set_target_properties(SDL2_image::SDL2_image PROPERTIES $sdl_props INTERFACE_LINK_LIBRARIES SDL2::SDL2)"
config SDL2_mixer 2.6.2 SDL2_mixer::SDL2_mixer STATIC libSDL2_mixer.a \
  "include(CMakeFindDependencyMacro)
  find_dependency(SDL2 CONFIG)
  set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES $sdl_props INTERFACE_LINK_LIBRARIES SDL2::SDL2)"
config box2d 2.4.1 box2d::box2d STATIC libbox2d.a
config nlohmann_json 3.11.2 nlohmann_json::nlohmann_json INTERFACE ""
# SQLite comes through CMake's FindSQLite3 and gumbo through pkg-config, as natively.
cat >"$sysroot/lib/pkgconfig/gumbo.pc" <<EOF
prefix=$sysroot
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: Gumbo
Description: A fully-compliant HTML5 parser.
Version: 0.10.1
Libs: -L\${libdir} -lgumbo
Cflags: -I\${includedir}
EOF

cat >"$sysroot/toolchain.cmake" <<EOF
# Made by scripts/web-deps.sh: emscripten's toolchain, plus this sysroot of libraries.
# Node needs its fetch turned off to load a wasm, else every check that runs a program fails.
set(CMAKE_CROSSCOMPILING_EMULATOR "node;--no-experimental-fetch" CACHE STRING "" FORCE)
include("$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake")
set(VEX_WEB_SYSROOT "$sysroot")
# This sysroot comes first: emscripten's own holds an SDL2 package that turns on its
# downloading SDL port.
list(PREPEND CMAKE_FIND_ROOT_PATH "$sysroot")
foreach(_pkg SDL2 SDL2_image SDL2_mixer box2d nlohmann_json)
  set(\${_pkg}_DIR "$sysroot/lib/cmake/\${_pkg}" CACHE PATH "" FORCE)
endforeach()
# pkg-config looks only here, never at the machine's own libraries.
set(ENV{PKG_CONFIG_LIBDIR} "$sysroot/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# emcc's link step runs node scripts that need Debian's node modules.
set(ENV{NODE_PATH} "/usr/share/nodejs")
set(CMAKE_C_LINKER_LAUNCHER "\${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
set(CMAKE_CXX_LINKER_LAUNCHER "\${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
EOF

printf '%s\n' "${versions[@]}" >"$sysroot/sources.txt"
rm -rf "$work"
touch "$sysroot/.complete"
say "done in $((SECONDS - started)) s"
echo "$sysroot"
