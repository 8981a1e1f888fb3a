#!/usr/bin/env bash
# Installs what is missing, builds the calculator and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# A first configure leaves out the tests and benchmarks, whose packages only
# the test command installs; a tree the test command made keeps them.
options=()
[[ -f build/CMakeCache.txt ]] || options=(-DQUENWELL_TESTS=OFF -DQUENWELL_BENCHMARKS=OFF)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
targets=(Quenwell)
# The Python package too, when pybind11 is there (build/python/: PYTHONPATH).
if grep -q '^QUENWELL_PYTHON_BUILT:INTERNAL=\(1\|ON\|TRUE\)$' build/CMakeCache.txt; then
  targets+=(quenwell_python)
fi
cmake --build build -j"$(nproc)" --target "${targets[@]}"

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
  cat >&2 <<'MSG'
Quenwell is built (build/ui/Quenwell), but it is a desktop program and no
display is available here (neither DISPLAY nor WAYLAND_DISPLAY is set).
Run it from a desktop session, or in a virtual display with:
  xvfb-run -a build/ui/Quenwell
MSG
  exit 1
fi
exec build/ui/Quenwell
