#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors, and runs the tests;
# then builds the web edition and tests it in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
need_packages g++ cmake make pkg-config libsdl2-dev libpng-dev libadplug-dev librsvg2-bin retroarch-dev libgtest-dev python3
# The layers of the source: no arrow up, no modules that include one another round a circle.
python3 tools/check_includes.py
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DZUBA_TESTS=ON -DZUBA_SANITIZE=ON -DZUBA_WERROR=ON >/dev/null
cmake --build build-test -j"$(nproc)"
ctest --test-dir build-test --output-on-failure -j"$(nproc)"
# Every unit test once more in one process, in a shuffled order: no test may depend on what another left behind.
build-test/unit_tests --gtest_shuffle --gtest_brief=1
build-test/tandy_tests --gtest_shuffle --gtest_brief=1
# The data files, SCORES.DAT and the key script, damaged in a few hundred ways each, the same on every run.
(cd build-test && ./fuzz_data_files)
# The web edition, built and played in headless Chromium against the native programs on the same choices.
bash tools/build_web.sh build-web/site
need_packages chromium
python3 tests/web/web_test.py --page build-web/site --zuba build-test/zuba --zubatandy build-test/zubatandy
# The install, the .deb, the launchers, the metainfo and the manual pages.
bash tools/check_package.sh
