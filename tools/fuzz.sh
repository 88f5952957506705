#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them side by side: one per file of the game's directory, one
# for the key script of --keys, one for a script file of --keys=@FILE (a recording) and one for the settings file.
#   tools/fuzz.sh [SECONDS [JOBS]]    each target for SECONDS (default 600), JOBS of them at a time (default 6)
# The corpora grow in build-fuzz/corpus and are used again by the next run; a finding is left in
# build-fuzz/findings, and each target's log in build-fuzz/logs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
jobs=${2:-6}
source tools/packages.sh
need_packages clang-16 libclang-rt-16-dev cmake make libsdl2-dev libpng-dev
CXX=clang++-16 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUBA_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))"

out=build-fuzz
targets=(fuzz_map_dat fuzz_maptiles_dat fuzz_sprites_dat fuzz_fonts_fnt fuzz_texts_tdt fuzz_scores_dat fuzz_key_script
  fuzz_script_file fuzz_settings_file)
mkdir -p "$out/logs"
for target in "${targets[@]}"; do mkdir -p "$out/corpus/$target" "$out/findings/$target"; done
# Each corpus starts from the good files: the game's data as built, and the seeds of the tests' fuzzing.
for file in MAP.DAT MAPTILES.DAT SPRITES.DAT FONTS.FNT TEXTS.TDT; do
  cp -n "$out/data/$file" "$out/corpus/fuzz_$(echo "$file" | tr 'A-Z.' 'a-z_')/"
done
cp -n tests/fuzz/seeds/SCORES.DAT "$out/corpus/fuzz_scores_dat/"
cp -n tests/fuzz/seeds/keys/* "$out/corpus/fuzz_key_script/"
cp -n tests/fuzz/seeds/script_files/* "$out/corpus/fuzz_script_file/"
cp -n tests/fuzz/seeds/settings/* "$out/corpus/fuzz_settings_file/"

run() {  # run TARGET: one target for the time given, its findings kept apart
  local target=$1
  "$out/$target" -max_total_time="$seconds" -timeout=20 -max_len=16384 -print_final_stats=1 \
    -artifact_prefix="$out/findings/$target/" "$out/corpus/$target" >"$out/logs/$target.log" 2>&1 || true
}
export -f run
export out seconds
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run {}'

status=0
for target in "${targets[@]}"; do
  last=$(grep -E '^#[0-9]+' "$out/logs/$target.log" | tail -n 1)
  findings=$(find "$out/findings/$target" -type f | wc -l)
  echo "$target: ${last:-no run}; findings: $findings"
  [ "$findings" -eq 0 ] || status=1
done
exit "$status"
