#!/usr/bin/env bash
# Renders the README's diagrams from the README's example table,
# docs/inclusions.csv, with the real quenwell-batch on Qt's offscreen
# platform, so no display is needed:
#   docs/diagram.png          salinity against XNaCl
#   docs/diagram-ternary.png  the water-rich corner of H2O-NaCl-CaCl2
#   scripts/render-diagram.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QUENWELL_BUILD_DIR:-build}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target quenwell-batch
batch=$(realpath "$build/cli/quenwell-batch")

# Two rows of the example are not computed, so the tool exits with 1; any
# other status is a failure.
render() {
  local status=0
  (cd docs && "$batch" inclusions.csv --group Sample "$@" >/dev/null 2>&1) || status=$?
  if [ "$status" -ne 1 ]; then
    echo "quenwell-batch $* exited with $status" >&2
    exit 1
  fi
}
render --plot diagram.png
render --plot diagram-ternary.png --plot-type ternary
echo "wrote docs/diagram.png and docs/diagram-ternary.png"
