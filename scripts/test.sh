#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. the normal build (build/) with all tests, the window's on Qt's
#      offscreen platform, so no display is needed;
#   2. a second tree (build-asan/) with AddressSanitizer and
#      UndefinedBehaviorSanitizer: the core, the batch tool and their tests;
#   3. a short run of the benchmarks and of the fuzz targets.
# Ends with ctest's summary of the normal build. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== Build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"

echo "== Sanitizer build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUENWELL_SANITIZE=ON \
  -DQUENWELL_GUI=OFF -DQUENWELL_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ctest --output-on-failure -j"$jobs")

echo "== Benchmarks (short run)"
build/bench/core_benchmark --benchmark_min_time=0.05

echo "== Fuzzing (smoke run)"
scripts/fuzz.sh 10

echo "== Tests"
cd build
ctest --output-on-failure -j"$jobs"
