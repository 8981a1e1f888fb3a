#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them.
#   scripts/fuzz.sh             the smoke run of the test command: each target
#                               replays its seeds in fuzz/seeds/TARGET/ and then
#                               tries a fixed number of inputs made from
#                               libFuzzer's seed 1, keeping none, so every run
#                               tries the same inputs
#   scripts/fuzz.sh SECONDS     fuzzes each target for SECONDS, growing its
#                               corpus in build-fuzz/corpus-TARGET/
#   scripts/fuzz.sh SECONDS TARGET...           only those targets
#   FUZZ_RUNS=N scripts/fuzz.sh 0 fuzz_csv      N inputs instead of a time
# fuzz_csv is the differential run: the CSV parser against libcsv and
# against itself fed in other pieces.
# A broken invariant or a crash stops with the input saved as crash-* in
# build-fuzz/ and a non-zero exit.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-}
[[ -z $seconds || $seconds =~ ^[0-9]+$ ]] || { echo "usage: $0 [SECONDS [TARGET...]]" >&2; exit 2; }
build=build-fuzz
targets=(fuzz_parse fuzz_format fuzz_calculate fuzz_table fuzz_csv fuzz_workbook)
if (($# > 1)); then targets=("${@:2}"); fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

for target in "${targets[@]}"; do
  seeds=()
  [ -d "fuzz/seeds/$target" ] && seeds=("$PWD/fuzz/seeds/$target")
  # the CSV parser starts from the tables of the table target
  [ "$target" = fuzz_csv ] && seeds=("$PWD/fuzz/seeds/fuzz_table")
  max_len=256
  case $target in fuzz_table | fuzz_csv | fuzz_workbook) max_len=2048 ;; esac  # whole tables, not single numbers
  # The smoke run's inputs per target, chosen for about ten seconds each.
  case $target in
    fuzz_parse) runs=500000 ;;
    fuzz_format) runs=200000 ;;
    fuzz_calculate) runs=1000000 ;;
    fuzz_table) runs=10000 ;;
    fuzz_csv) runs=50000 ;;
    fuzz_workbook) runs=20000 ;;
  esac
  if [[ -z $seconds ]]; then
    # libFuzzer writes what it finds into its first folder: an empty one,
    # emptied again afterwards.
    corpus="smoke-$target"
    limit=(-seed=1 -runs="$runs")
    echo "== $target: its seeds, then $runs inputs from seed 1"
  else
    corpus="corpus-$target"
    limit=(-max_total_time="$seconds")
    echo "== $target: ${seconds}s"
  fi
  if [[ -n ${FUZZ_RUNS:-} ]]; then
    limit=(-runs="$FUZZ_RUNS")
    echo "   ... $FUZZ_RUNS inputs instead"
  fi
  rm -rf "${build:?}/smoke-$target"
  mkdir -p "$build/$corpus"
  (cd "$build" && "./fuzz/$target" "${limit[@]}" -max_len="$max_len" -print_final_stats=1 \
      "$corpus" "${seeds[@]}" 2>&1 | grep -E 'stat::number_of_executed_units|Done|ERROR|invariant' || true)
  rm -rf "${build:?}/smoke-$target"
  (cd "$build" && ! ls crash-* leak-* timeout-* >/dev/null 2>&1) || { echo "$target found a failing input"; exit 1; }
done
