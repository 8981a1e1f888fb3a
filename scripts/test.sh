#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, quickest
# first, so a broken unit test stops the run within the first build:
#   1. the normal build (build/) and all its tests, the window's on Qt's
#      offscreen platform, so no display is needed;
#   2. a second tree (build-asan/) with AddressSanitizer and
#      UndefinedBehaviorSanitizer, all tests again;
#   3. a tree without Qt (build-noqt/): the core, the table library, the
#      diagram geometry and the batch tool build and pass without Qt;
#   4. a short run of the benchmarks and a repeatable run of the fuzz
#      targets (scripts/fuzz.sh);
#   5. the web page (build-web/), which the package carries, then the Debian
#      packages (quenwell, python3-quenwell), built from the normal tree,
#      quenwell's file list checked against what README.md promises, both
#      checked by lintian, and the Python package built by pip in a virtual
#      environment and tested there;
#   6. the page's tests in headless Chromium and the cross-check of its
#      WebAssembly core against the native one.
# Stops at the first failure. Safe to run again.
#
#   scripts/test.sh            all of it (what CI runs)
#   scripts/test.sh --quick    step 1 only: the contributor's loop
set -euo pipefail
cd "$(dirname "$0")/.."
quick=false
case ${1:-} in
  --quick) quick=true ;;
  "") ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac
scripts/install-deps.sh --test

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# The trees are the presets of CMakePresets.json.
echo "== Build and tests"
cmake --preset default >/dev/null
cmake --build --preset default -j"$jobs"
ctest --preset default -j"$jobs"
if $quick; then
  exit 0
fi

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

echo "== Fuzzing (repeatable smoke run)"
scripts/fuzz.sh

echo "== Web page, for the package"
scripts/build-web.sh

echo "== Debian package"
rm -f build/quenwell_*.deb
(cd build && cpack -G DEB >/dev/null)
cmake -DDEB="$(ls build/quenwell_*.deb)" -DSOURCE_DIR=. -P tests/package/package_contents_check.cmake
# No tag suppressed: errors and warnings both fail (lintian's default fails on
# errors only). lintian warns that it runs as root, which CI does.
lintian --fail-on error,warning build/quenwell_*.deb
rm -f build/python3-quenwell_*.deb
(cd build && cpack --config CPackPythonConfig.cmake >/dev/null)
lintian --fail-on error,warning build/python3-quenwell_*.deb
# The packaged module imports, unpacked, and says the project's version.
rm -rf build/python3-quenwell-unpacked
dpkg-deb -x build/python3-quenwell_*.deb build/python3-quenwell-unpacked
(cd build && PYTHONPATH=python3-quenwell-unpacked/usr/lib/python3/dist-packages /usr/bin/python3 -c \
  'import quenwell, sys; sys.exit(quenwell.__version__ != sys.argv[1])' \
  "$(cli/quenwell-batch --version | awk '{print $NF}')")

echo "== Python package from pip (offline, Debian's setuptools and pybind11)"
rm -rf build/pip-venv
/usr/bin/python3 -m venv --system-site-packages build/pip-venv
(if command -v ccache >/dev/null; then export CC="ccache gcc" CXX="ccache g++"; fi
 build/pip-venv/bin/pip install --quiet --no-index --no-build-isolation ./python)
(cd build && QUENWELL_BATCH="$PWD/cli/quenwell-batch" QUENWELL_SOURCE="$PWD/.." \
  pip-venv/bin/python -m pytest -q -p no:cacheprovider ../python/tests)

echo "== Web page"
scripts/test-web.sh build

echo "== Every test passed"
