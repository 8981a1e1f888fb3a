#!/usr/bin/env bash
# quenwell-batch --plot on one generated table: seconds and peak resident
# memory for each diagram format, to show that a diagram of a million
# inclusions stays within bounded memory and linear time.
#
# Usage: bench/plot_memory.sh [QUENWELL_BATCH] [ROWS]
#   QUENWELL_BATCH  the built program (default build/cli/quenwell-batch)
#   ROWS            rows of the table (default 1000000)
# Needs /usr/bin/time (Debian: time) and python3.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
batch=${1:-$here/../build/cli/quenwell-batch}
rows=${2:-1000000}
[[ -x $batch ]] || { echo "no quenwell-batch at $batch (build it first)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The table of bench/batch_vs_pandas.sh (same seed, same rows) with a Th
# column for the Th-salinity and isochore diagrams, drawn without the random
# numbers.
python3 "$here/make_table.py" "$work/in.csv" "$rows" --th
echo "table: $rows rows"
printf '%-32s %8s %10s %10s\n' run seconds peak_MB file_kB
run() {
    local name=$1; shift
    /usr/bin/time -f "%e %M" -o "$work/time" "$batch" "$work/in.csv" -o /dev/null "$@" 2>/dev/null || true
    read -r s k < "$work/time"
    local size=0
    [[ $# -gt 0 && -f $work/${2##*/} ]] && size=$(( $(stat -c %s "$work/${2##*/}") / 1024 ))
    printf '%-32s %8s %10d %10s\n' "$name" "$s" $(( k / 1024 )) "$size"
}
run "table only"
for f in svg pdf png; do
    run "--plot .$f" --plot "$work/d.$f"
    run "--plot .$f --sigma --group" --plot "$work/d.$f" --sigma 0.1 --group Note
    run "th-salinity .$f --sigma --group" --plot "$work/d.$f" --plot-type th-salinity --sigma 0.1 \
        --group Note
done
# The isochore diagram: a line per row from (Th, Ph), the heating stage's
# columns in the table; against the same table without a diagram.
run "table only --heating" --heating --trap-t 400
for f in svg pdf png; do
    run "isochores .$f --group" --plot "$work/d.$f" --plot-type isochores --heating --trap-t 400 \
        --group Note
done
# With a summary beside it, the summary keeps its values for the medians.
run "th-salinity .svg + --summary" --plot "$work/d.svg" --plot-type th-salinity --group Note \
    --summary "$work/s.csv"
