#!/usr/bin/env bash
# Renders docs/calculator.png: the calculator after one calculation
# (Tm-HH -25, Tm-ice -10), drawn by the real dialog on Qt's offscreen
# platform, so no display is needed.
#   scripts/screenshot.sh [TM_HH TM_ICE]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QUENWELL_BUILD_DIR:-build}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target quenwell_screenshot
mkdir -p docs
"$build/tools/quenwell_screenshot" docs/calculator.png "$@"
echo "wrote docs/calculator.png"
