#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while.
#   scripts/fuzz.sh [SECONDS_EACH [TARGET...]]   (default 10 s each, every target)
#   FUZZ_RUNS=N scripts/fuzz.sh 0 fuzz_csv       N executions instead of a time
# fuzz_csv is the differential run: the CSV parser against libcsv and
# against itself fed in other pieces.
# A broken invariant or a crash stops with the input saved as crash-* in
# build-fuzz/ and a non-zero exit. A target with seeds in fuzz/seeds/TARGET/
# starts from them; the corpus it grows stays in build-fuzz/corpus-TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
build=build-fuzz
targets=(fuzz_parse fuzz_format fuzz_calculate fuzz_table fuzz_csv)
if (($# > 1)); then targets=("${@:2}"); fi
limit=(-max_total_time="$seconds")
if [[ -n ${FUZZ_RUNS:-} ]]; then limit=(-runs="$FUZZ_RUNS"); fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

for target in "${targets[@]}"; do
  corpus="$build/corpus-$target"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/seeds/$target" ] && seeds=("$PWD/fuzz/seeds/$target")
  # the CSV parser starts from the tables of the table target
  [ "$target" = fuzz_csv ] && seeds=("$PWD/fuzz/seeds/fuzz_table")
  max_len=256
  case $target in fuzz_table | fuzz_csv) max_len=2048 ;; esac  # whole tables, not single numbers
  echo "== $target: ${limit[*]}"
  (cd "$build" && "./fuzz/$target" "${limit[@]}" -max_len="$max_len" -print_final_stats=1 \
      "corpus-$target" "${seeds[@]}" 2>&1 | grep -E 'stat::number_of_executed_units|Done|ERROR|invariant' || true)
  (cd "$build" && ! ls crash-* leak-* timeout-* >/dev/null 2>&1) || { echo "$target found a failing input"; exit 1; }
done
