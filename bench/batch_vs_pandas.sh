#!/usr/bin/env bash
# quenwell-batch against the same computation in pandas (batch_pandas.py) on
# one generated table: rows per second, peak memory, and the ratio of both.
#
# Usage: bench/batch_vs_pandas.sh [QUENWELL_BATCH] [ROWS]
#   QUENWELL_BATCH  the built program (default build/cli/quenwell-batch)
#   ROWS            rows of the table (default 1000000)
# Needs /usr/bin/time (Debian: time) and python3-pandas. The two tools take
# turns, five runs each, so that both meet the same minutes on a shared
# machine; the median time counts, and the largest peak resident memory.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
batch=${1:-$here/../build/cli/quenwell-batch}
rows=${2:-1000000}
python=/usr/bin/python3   # Debian's, which has pandas and numpy
[[ -x $batch ]] || { echo "no quenwell-batch at $batch (build it first)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Inclusions as a laboratory measures them: temperatures to 0.1 degrees C,
# Tm-ice between Tm-HH and 0, a sample name and a note. Fixed seed.
"$python" "$here/make_table.py" "$work/in.csv" "$rows"
echo "table: $rows rows, $(du -h "$work/in.csv" | cut -f1), machine: $(nproc) cores"

source "$here/measure.sh"

qtimes=() ptimes=() qk=0 pk=0
for _ in 1 2 3 4 5; do
    read -r t k < <(measure_median 1 "$batch" "$work/in.csv" -o "$work/quenwell.csv")
    qtimes+=("$t"); ((k > qk)) && qk=$k
    read -r t k < <(measure_median 1 "$python" "$here/batch_pandas.py" "$work/in.csv" "$work/pandas.csv")
    ptimes+=("$t"); ((k > pk)) && pk=$k
done
median() { printf '%s\n' "$@" | sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }
qs=$(median "${qtimes[@]}")
ps=$(median "${ptimes[@]}")
echo "quenwell-batch runs: ${qtimes[*]} s; pandas runs: ${ptimes[*]} s"

# A fast wrong answer is no answer: both tables must agree (the Warning
# column aside, whose texts differ for unreadable cells; none are generated).
if ! cmp -s <(cut -d, -f1-9 "$work/quenwell.csv") <(cut -d, -f1-9 "$work/pandas.csv"); then
    echo "the two tables differ:" >&2
    diff <(cut -d, -f1-9 "$work/quenwell.csv") <(cut -d, -f1-9 "$work/pandas.csv") | head -5 >&2
    exit 1
fi

awk -v n="$rows" -v qs="$qs" -v qk="$qk" -v ps="$ps" -v pk="$pk" 'BEGIN {
    qs = qs > 0 ? qs : 0.01; ps = ps > 0 ? ps : 0.01
    printf "%-16s %12s %10s %14s\n", "tool", "rows/s", "seconds", "peak memory"
    printf "%-16s %12.0f %10.2f %11.1f MB\n", "quenwell-batch", n / qs, qs, qk / 1024
    printf "%-16s %12.0f %10.2f %11.1f MB\n", "pandas", n / ps, ps, pk / 1024
    printf "ratio: quenwell-batch is %.1f times as fast, with %.1f times less peak memory\n", ps / qs, pk / qk
}'
