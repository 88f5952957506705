#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors, and runs the tests;
# checks the package; builds the web edition and tests it in headless Chromium; builds everything once more with
# clang and runs each libFuzzer target for a while. Each stage tells its wall time as it ends.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
need_packages g++ cmake make pkg-config libsdl2-dev libpng-dev libadplug-dev librsvg2-bin libgtest-dev python3 \
  retroarch-dev

# stage NAME COMMAND...: runs the command, then says how long it took, so that a slow stage shows itself.
stage() {
  local name=$1 start=${EPOCHREALTIME/./}
  shift
  "$@"
  echo "stage $name: $(((${EPOCHREALTIME/./} - start + 500000) / 1000000)) s"
}

# The layers of the source: no arrow up, no modules that include one another round a circle.
stage includes python3 tools/check_includes.py
build_tests() {
  cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DZUBA_TESTS=ON -DZUBA_SANITIZE=ON -DZUBA_WERROR=ON >/dev/null
  cmake --build build-test -j"$(nproc)"
}
stage build build_tests
# Every test, and among them every unit test once more in one process in a shuffled order, and the data files,
# SCORES.DAT, the key script and the settings file, damaged in a few hundred ways each, the same on every run.
stage ctest ctest --test-dir build-test --output-on-failure -j"$(nproc)"
# The install, the .deb, the launchers, the metainfo and the manual pages, from the Release build of ./play.sh.
stage package bash tools/check_package.sh
# The web edition, built and played in headless Chromium against the native programs on the same choices.
stage web bash tools/build_web.sh build-web/site
need_packages chromium
stage chromium python3 tests/web/web_test.py --page build-web/site --zuba build-test/zuba \
  --zubatandy build-test/zubatandy
# Everything once more with clang and warnings as errors, and each libFuzzer target for 20 s, all at once.
stage clang bash tools/fuzz.sh build
stage fuzz bash tools/fuzz.sh 20 "$(nproc)"
