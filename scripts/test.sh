#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. the normal build (build/) with all tests, the window's on Qt's
#      offscreen platform, so no display is needed;
#   2. a second tree (build-asan/) with AddressSanitizer and
#      UndefinedBehaviorSanitizer, all tests again;
#   3. a tree without Qt (build-noqt/): the core and the batch tool build and
#      pass on the standard library alone;
#   4. a short run of the benchmarks and of the fuzz targets;
#   5. the Debian package, built from the normal tree and checked by lintian.
# Ends with ctest's summary of the normal build. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== Build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUENWELL_TESTS=ON -DQUENWELL_BENCHMARKS=ON >/dev/null
cmake --build build -j"$jobs"

echo "== Sanitizer build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUENWELL_SANITIZE=ON \
  -DQUENWELL_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan &&
  LSAN_OPTIONS="suppressions=$PWD/../tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")

echo "== Build without Qt"
cmake -S . -B build-noqt -DQUENWELL_GUI=OFF -DQUENWELL_BENCHMARKS=OFF >/dev/null
cmake --build build-noqt -j"$jobs"
(cd build-noqt && ctest --output-on-failure -j"$jobs")

echo "== Benchmarks (short run)"
build/bench/core_benchmark --benchmark_min_time=0.05

echo "== Fuzzing (smoke run)"
scripts/fuzz.sh 10

echo "== Debian package"
rm -f build/quenwell_*.deb
(cd build && cpack -G DEB >/dev/null)
# No tag suppressed: errors and warnings both fail (lintian's default fails on
# errors only). lintian warns that it runs as root, which CI does.
lintian --fail-on error,warning build/quenwell_*.deb

echo "== Tests"
cd build
ctest --output-on-failure -j"$jobs"
