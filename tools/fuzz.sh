#!/usr/bin/env bash
# Builds everything with clang 16 and warnings as errors, the libFuzzer targets with it, and runs the targets side
# by side: one per file of the game's directory in each edition, one for the key script of --keys, one for a
# script file of --keys=@FILE (a recording) and one for the settings file, fifteen in all.
#   tools/fuzz.sh [SECONDS [JOBS]]    each target for SECONDS (default 600), JOBS of them at a time (default 6)
#   tools/fuzz.sh build               the build alone
#   tools/fuzz.sh merge               keeps what the last run found in the tree's corpus, minimised
# A run takes about SECONDS for each round of JOBS targets, and a few seconds more: the default one half an hour,
# `tools/fuzz.sh 20 15` (as ./run-tests.sh runs it) about 25 s. The build from nothing takes about two minutes on
# 15 cores. Each target starts from its corpus in tests/fuzz/corpus, the game's data files as built and the
# seeds of the tests' fuzzing; what a run adds stays in build-fuzz/corpus until the next. The run ends with a line
# per target: its runs, the edges of the program it reached (cov), its features (ft) and its corpus (corp). A
# finding fails the run and is left in build-fuzz/findings; each target's log is in build-fuzz/logs.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
need_packages clang-16 libclang-rt-16-dev cmake make pkg-config libsdl2-dev libpng-dev libadplug-dev librsvg2-bin \
  retroarch-dev libgtest-dev python3
out=build-fuzz
CXX=clang++-16 cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUBA_FUZZ=ON -DZUBA_TESTS=ON \
  -DZUBA_WERROR=ON >/dev/null
cmake --build "$out" -j"$(nproc)" >/dev/null
[ "${1:-}" = build ] && exit 0

targets=()
for edition in "" tandy_; do
  for file in map_dat maptiles_dat sprites_dat fonts_fnt texts_tdt scores_dat; do targets+=("fuzz_$edition$file"); done
done
targets+=(fuzz_key_script fuzz_script_file fuzz_settings_file)
tree=tests/fuzz/corpus

if [ "${1:-}" = merge ]; then
  for target in "${targets[@]}"; do
    rm -rf "$out/merged"
    mkdir -p "$out/merged" "$tree/$target" "$out/corpus/$target" "$out/logs"
    # The fewest inputs that reach every edge that the tree's corpus and the last run's reach.
    "$out/$target" -set_cover_merge=1 -use_counters=0 -max_len=16384 "$out/merged" "$tree/$target" \
      "$out/corpus/$target" >"$out/logs/$target.merge.log" 2>&1
    rm -rf "${tree:?}/$target"
    mv "$out/merged" "$tree/$target"
    echo "$target: $(find "$tree/$target" -type f | wc -l) inputs in $tree/$target"
  done
  exit 0
fi

seconds=${1:-600}
jobs=${2:-6}
rm -rf "$out/corpus" "$out/findings" "$out/logs"
mkdir -p "$out/logs"
for target in "${targets[@]}"; do
  mkdir -p "$out/corpus/$target" "$out/findings/$target"
  if [ -d "$tree/$target" ]; then cp -r "$tree/$target/." "$out/corpus/$target/"; fi
done
for file in MAP.DAT MAPTILES.DAT SPRITES.DAT FONTS.FNT TEXTS.TDT; do
  for edition in "" tandy_; do cp "$out/data/$file" "$out/corpus/fuzz_$edition$(echo "$file" | tr 'A-Z.' 'a-z_')/"; done
done
cp tests/fuzz/seeds/SCORES.DAT "$out/corpus/fuzz_scores_dat/"
cp tests/fuzz/seeds/SCORES.DAT "$out/corpus/fuzz_tandy_scores_dat/"
cp tests/fuzz/seeds/keys/* "$out/corpus/fuzz_key_script/"
cp tests/fuzz/seeds/script_files/* "$out/corpus/fuzz_script_file/"
cp tests/fuzz/seeds/settings/* "$out/corpus/fuzz_settings_file/"

run() {  # run TARGET: one target for the time given, its findings kept apart
  local target=$1
  "$out/$target" -max_total_time="$seconds" -timeout=20 -max_len=16384 -print_final_stats=1 \
    -artifact_prefix="$out/findings/$target/" "$out/corpus/$target" >"$out/logs/$target.log" 2>&1 || true
}
export -f run
export out seconds
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run {}'

# Each target's runs, the edges of the program it reached and the features, its corpus, and what it found.
status=0
for target in "${targets[@]}"; do
  log=$out/logs/$target.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  coverage=$(grep -E '^#[0-9]+' "$log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' || true)
  findings=$(find "$out/findings/$target" -type f | wc -l)
  echo "$target: ${runs:-no} runs, ${coverage:-no coverage}; findings: $findings"
  if [ -z "$runs" ] || [ "$findings" -ne 0 ]; then
    status=1
    tail -n 30 "$log"
  fi
done
exit "$status"
