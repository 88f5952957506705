#!/usr/bin/env bash
# Builds the game and starts it: ./play.sh [zubatandy] [options and switches]
# The game reads the build's data files and keeps SCORES.DAT in ~/.local/share/zuba.
# ./play.sh --web [PORT] builds the web edition instead and serves it on 127.0.0.1 (port 8000 unless given).
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
if [ "${1:-}" = --web ]; then
  bash tools/build_web.sh build-web/site
  need_packages python3
  port=${2:-8000}
  echo "zuba in the browser: http://127.0.0.1:$port/ (Ctrl+C ends the server)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
fi
need_packages g++ cmake make pkg-config libsdl2-dev libpng-dev libadplug-dev librsvg2-bin retroarch-dev
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
program=zuba
if [ "${1:-}" = zubatandy ] || [ "${1:-}" = zuba ]; then program=$1; shift; fi
exec "build/$program" "$@"
