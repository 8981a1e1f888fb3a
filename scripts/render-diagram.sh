#!/usr/bin/env bash
# Renders the diagrams of docs/quenwell-batch.md from its example tables,
# docs/inclusions.csv and docs/assemblages.csv, with the real quenwell-batch
# on Qt's offscreen platform, so no display is needed:
#   docs/diagram.png              salinity against XNaCl
#   docs/diagram-ternary.png      the water-rich corner of H2O-NaCl-CaCl2
#   docs/diagram-th-salinity.png  salinity against Th, by assemblage
#   docs/assemblages-summary.csv  the summary of the assemblages
#   docs/diagram-isochores.png    the isochores of docs/heating-example.csv
#   scripts/render-diagram.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QUENWELL_BUILD_DIR:-build}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target quenwell-batch
batch=$(realpath "$build/cli/quenwell-batch")

# Some rows of each example are not computed, so the tool exits with 1; any
# other status is a failure.
render() {
  local table=$1 status=0
  shift
  (cd docs && "$batch" "$table" "$@" >/dev/null 2>&1) || status=$?
  if [ "$status" -ne 1 ]; then
    echo "quenwell-batch $table $* exited with $status" >&2
    exit 1
  fi
}
render inclusions.csv --group Sample --plot diagram.png
render inclusions.csv --group Sample --plot diagram-ternary.png --plot-type ternary
render assemblages.csv --group FIA --plot diagram-th-salinity.png --plot-type th-salinity \
  --summary assemblages-summary.csv --consistency Th=15 --digits 1
# Every row of the heating example is computed: the tool exits with 0.
(cd docs && "$batch" heating-example.csv --heating --trap-t 400 --trap-p 1000 --group FIA \
  --plot diagram-isochores.png --plot-type isochores >/dev/null 2>&1) ||
  { echo "quenwell-batch heating-example.csv --plot-type isochores failed" >&2; exit 1; }
echo "wrote docs/diagram.png, docs/diagram-ternary.png, docs/diagram-th-salinity.png," \
  "docs/diagram-isochores.png and docs/assemblages-summary.csv"
