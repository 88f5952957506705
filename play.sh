#!/usr/bin/env bash
# Builds the game and starts it: ./play.sh [zubatandy] [options and switches]
# The game directory (data files and SCORES.DAT) is ~/.local/share/zuba.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
need_packages g++ cmake make pkg-config libsdl2-dev libpng-dev libadplug-dev
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
program=zuba
if [ "${1:-}" = zubatandy ] || [ "${1:-}" = zuba ]; then program=$1; shift; fi
game_dir="${XDG_DATA_HOME:-$HOME/.local/share}/zuba"
mkdir -p "$game_dir"
cp -f build/data/* "$game_dir/"
exec "build/$program" --dir="$game_dir" "$@"
