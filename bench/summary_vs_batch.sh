#!/usr/bin/env bash
# The cost of --summary: quenwell-batch on one generated table of inclusions
# in assemblages (a Th column, GROUPS groups), once plain and once with
# --group and --summary (which also summarises Th): seconds and peak memory
# of each, and their ratio; then with a group per row, the most groups a
# table can have.
#
# Usage: bench/summary_vs_batch.sh [QUENWELL_BATCH] [ROWS] [GROUPS]
#   QUENWELL_BATCH  the built program (default build/cli/quenwell-batch)
#   ROWS            rows of the table (default 1000000)
#   GROUPS          assemblages, in runs of consecutive rows (default 1000)
# Needs /usr/bin/time (Debian: time). Each run is made three times; the
# fastest counts, with its peak resident memory.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
batch=${1:-$here/../build/cli/quenwell-batch}
rows=${2:-1000000}
groups=${3:-1000}
[[ -x $batch ]] || { echo "no quenwell-batch at $batch (build it first)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Inclusions measured to 0.1 degrees C; each assemblage has its own Th and
# Tm-ice around which its inclusions scatter. Fixed seed.
python3 "$here/make_table.py" "$work/in.csv" "$rows" --groups "$groups"
echo "table: $rows rows in $groups groups, $(du -h "$work/in.csv" | cut -f1), machine: $(nproc) cores"

source "$here/measure.sh"

read -r ps pk < <(measure "$batch" "$work/in.csv" -o "$work/plain.csv")
read -r ss sk < <(measure "$batch" "$work/in.csv" -o "$work/rows.csv" --group FIA \
                  --summary "$work/summary.csv" --consistency Th=15)

# A --group column that names every row apart: a million groups, whose
# summary is written a group at a time.
read -r us uk < <(measure "$batch" "$work/in.csv" -o "$work/rows.csv" --group Sample \
                  --summary "$work/summary-rows.csv")

# Both runs must write the same table, and the summary one line per group.
cmp -s "$work/plain.csv" "$work/rows.csv" || { echo "the tables differ" >&2; exit 1; }
lines=$(wc -l < "$work/summary.csv")
[[ $lines -eq $((groups + 1)) ]] || { echo "the summary has $lines lines" >&2; exit 1; }

awk -v ps="$ps" -v pk="$pk" -v ss="$ss" -v sk="$sk" -v us="$us" -v uk="$uk" -v n="$rows" 'BEGIN {
    ps = ps > 0 ? ps : 0.01
    printf "%-22s %10s %14s\n", "run", "seconds", "peak memory"
    printf "%-22s %10.2f %11.1f MB\n", "plain", ps, pk / 1024
    printf "%-22s %10.2f %11.1f MB\n", "--group --summary", ss, sk / 1024
    printf "%-22s %10.2f %11.1f MB\n", "a group per row", us, uk / 1024
    printf "ratio: --summary takes %.2f times the time of the plain run, %+.1f MB\n", ss / ps, (sk - pk) / 1024
}'
