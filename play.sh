#!/usr/bin/env bash
# Builds the game and starts it: ./play.sh [zubatandy] [options and switches]
# The game reads the build's data files and keeps SCORES.DAT in ~/.local/share/zuba.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
need_packages g++ cmake make pkg-config libsdl2-dev libpng-dev libadplug-dev librsvg2-bin
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
program=zuba
if [ "${1:-}" = zubatandy ] || [ "${1:-}" = zuba ]; then program=$1; shift; fi
exec "build/$program" "$@"
