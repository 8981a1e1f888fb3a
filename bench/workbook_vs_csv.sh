#!/usr/bin/env bash
# The cost of reading a workbook: quenwell-batch on one generated table of
# inclusions as CSV and as .xlsx (the same cells), with --group and
# --summary: seconds and peak memory of each, and their ratio; their
# summaries must be the same bytes. Then a worksheet longer than a
# spreadsheet holds (ROWS plus 1,100,000 rows): refused after row 1,048,576,
# in the same memory, with the time it takes to get there.
#
# Usage: bench/workbook_vs_csv.sh [QUENWELL_BATCH] [ROWS]
#   QUENWELL_BATCH  the built program (default build/cli/quenwell-batch)
#   ROWS            rows of the table (default 1000000)
# Needs /usr/bin/time (Debian: time). Each run is made three times; the
# fastest counts, with its peak resident memory.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
batch=${1:-$here/../build/cli/quenwell-batch}
rows=${2:-1000000}
[[ -x $batch ]] || { echo "no quenwell-batch at $batch (build it first)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/make_table.py" "$work/in.csv" "$rows" --groups 1000
python3 "$here/csv_to_xlsx.py" "$work/in.csv" "$work/in.xlsx"
python3 "$here/csv_to_xlsx.py" "$work/in.csv" "$work/long.xlsx" 1100000
echo "table: $rows rows, CSV $(du -h "$work/in.csv" | cut -f1), .xlsx $(du -h "$work/in.xlsx" | cut -f1), machine: $(nproc) cores"

source "$here/measure.sh"

read -r cs ck < <(measure "$batch" "$work/in.csv" -o "$work/csv-out.csv" --group FIA --summary "$work/csv-summary.csv")
read -r xs xk < <(measure "$batch" "$work/in.xlsx" -o "$work/xlsx-out.csv" --group FIA --summary "$work/xlsx-summary.csv")
read -r ls lk < <(measure "$batch" "$work/long.xlsx" -o "$work/long-out.csv")

cmp -s "$work/csv-summary.csv" "$work/xlsx-summary.csv" || { echo "the summaries differ" >&2; exit 1; }
said=$("$batch" "$work/long.xlsx" -o "$work/long-out.csv" 2>&1 || true)
[[ $said == *"rows past row 1048576"* ]] || { echo "the long worksheet was not refused: $said" >&2; exit 1; }
[[ ! -e $work/long-out.csv ]] || { echo "the long worksheet left an output file" >&2; exit 1; }

awk -v cs="$cs" -v ck="$ck" -v xs="$xs" -v xk="$xk" -v ls="$ls" -v lk="$lk" 'BEGIN {
    cs = cs > 0 ? cs : 0.01
    printf "%-26s %10s %14s\n", "run", "seconds", "peak memory"
    printf "%-26s %10.2f %11.1f MB\n", "CSV", cs, ck / 1024
    printf "%-26s %10.2f %11.1f MB\n", ".xlsx", xs, xk / 1024
    printf "%-26s %10.2f %11.1f MB\n", ".xlsx past 1,048,576 rows", ls, lk / 1024
    printf "ratio: the .xlsx takes %.2f times the time of the CSV, %+.1f MB\n", xs / cs, (xk - ck) / 1024
}'
