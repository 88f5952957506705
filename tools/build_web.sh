#!/usr/bin/env bash
# Builds the web edition into the folder OUT: index.html and its script, and for each program its .js, .wasm and
# .data (the data files). Nothing else is needed to serve it from any static web server.
#   tools/build_web.sh OUT
# It installs what it needs from Debian's packages: emscripten, and what a native build needs to make the data
# files. The Adlib's FM synthesis is adplug's OPL core, which Debian's adplug source package holds: it is fetched
# into the build folder and built with the rest, and never goes into the tree.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: tools/build_web.sh OUT" >&2
  exit 64
fi
out=$(realpath -m "$1")
cd "$(dirname "$0")/.."
source tools/packages.sh
need_packages g++ cmake make pkg-config libsdl2-dev libpng-dev libadplug-dev librsvg2-bin retroarch-dev emscripten xz-utils

# emscripten's JavaScript tools need Debian's node modules (acorn); node's own fetch upsets its run-time.
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch

# The data files, made by the native data compiler in the Release build of ./play.sh.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target zuba_data -j"$(nproc)" >/dev/null

# adplug's OPL core from its Debian source package, fetched once, with apt's own sources as deb-src entries, in
# a configuration of the build's own so that the machine's apt is left as it was.
opl=build-web/opl
if [ ! -f "$opl/adplug/nukedopl.c" ]; then
  apt_dir=$(realpath -m build-web/apt)
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/source"
  for sources in /etc/apt/sources.list.d/*.sources; do
    [ -f "$sources" ] && sed -E 's/^Types:.*/Types: deb-src/' "$sources" >"$apt_dir/parts/$(basename "$sources")"
  done
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] && sed -nE 's/^deb (.*)/deb-src \1/p' "$list" >"$apt_dir/parts/$(basename "$list")"
  done
  apt=(apt-get -q -o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/parts"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=$(id -un)")
  "${apt[@]}" update >/dev/null
  (cd "$apt_dir/source" && "${apt[@]}" source --download-only adplug >/dev/null)
  orig=$(ls "$apt_dir"/source/adplug_*.orig.tar.*)
  mkdir -p "$apt_dir/unpacked" "$opl/adplug"
  tar -xf "$orig" -C "$apt_dir/unpacked"
  for file in nemuopl.cpp nemuopl.h nukedopl.c nukedopl.h opl.h; do
    cp "$apt_dir"/unpacked/adplug-*/src/$file "$opl/adplug/"
  done
fi

toolchain="$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake"
cmake -S . -B build-web/wasm -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DZUBA_WEB_DATA="$(realpath build/data)" -DZUBA_OPL_SOURCE="$(realpath "$opl")" >/dev/null
cmake --build build-web/wasm -j"$(nproc)" >/dev/null

mkdir -p "$out"
for program in zuba zubatandy; do
  cp "build-web/wasm/$program.js" "build-web/wasm/$program.wasm" "build-web/wasm/$program.data" "$out/"
done
cp web/index.html web/zuba-page.js "$out/"
echo "the web edition is in $out"
