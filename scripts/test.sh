#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. the normal build (build/) with all tests, the window's on Qt's
#      offscreen platform, so no display is needed;
#   2. a second tree (build-asan/) with AddressSanitizer and
#      UndefinedBehaviorSanitizer, all tests again;
#   3. a tree without Qt (build-noqt/): the core, the table library, the
#      diagram geometry and the batch tool build and pass without Qt;
#   4. a short run of the benchmarks and of the fuzz targets;
#   5. the Debian package, built from the normal tree and checked by lintian;
#   6. the web page (build-web/), its tests in headless Chromium and the
#      cross-check of its WebAssembly core against the native one.
# Ends with ctest's summary of the normal build. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# The trees are the presets of CMakePresets.json.
echo "== Build"
cmake --preset default >/dev/null
cmake --build --preset default -j"$jobs"

echo "== Sanitizer build"
cmake --preset sanitizers >/dev/null
cmake --build --preset sanitizers -j"$jobs"
ctest --preset sanitizers -j"$jobs"

echo "== Build without Qt"
cmake --preset no-qt >/dev/null
cmake --build --preset no-qt -j"$jobs"
ctest --preset no-qt -j"$jobs"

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

echo "== Web page"
scripts/test-web.sh build

echo "== Tests"
ctest --preset default -j"$jobs"
