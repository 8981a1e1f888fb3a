#!/usr/bin/env bash
# The web page's figures (a benchmark, not a test): for a million and ten
# million rows, the page in Chromium against native quenwell-batch, from
# choosing the file to the CSV ready to download and to the summary and
# diagrams shown, with where the page's time went (the performance measures
# its workers and main thread leave); the longest main-thread task, the
# engine's memory and the renderer's peak memory; the page's size; the time to
# the first calculation against a blank page. Try ROWS
# 1000000,10000000,20000000 to see the engine's memory stay the same.
# HEATING=driesner (or bodnar) times the heating stage instead: the table
# bench/heating_vs_batch.sh makes, the page with that heating model and a
# trapping temperature of 400 degrees C against quenwell-batch --heating
# --eos MODEL --trap-t 400 (the goal on the Driesner model: within 3 times
# native).
#   [HEATING=driesner|bodnar] bench/web_bench.sh [NATIVE_BUILD] [ROWS,...]
#   (defaults: build, 1000000,10000000)
# Needs the page built (scripts/build-web.sh) and web/node_modules (npm ci).
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build}
heating=()
if [[ -n ${HEATING:-} ]]; then
  heating=(--heating "$HEATING")
fi
node web/tests/bench.js --site build-web/site --batch "$native/cli/quenwell-batch" \
  --rows "${2:-1000000,10000000}" "${heating[@]}"
