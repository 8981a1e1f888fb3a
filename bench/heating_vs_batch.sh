#!/usr/bin/env bash
# The cost of the heating stage: quenwell-batch on one generated table with
# a Th column, plain and with --heating --trap-t 400. The two runs alternate
# (plain, heating, plain, ...) five times each, so that both meet the same
# machine; the median time of each counts, with its peak resident memory.
# Then the heating run on a quarter of the rows: memory that stays flat
# does not grow with the table.
#
# Usage: EOS=driesner|bodnar bench/heating_vs_batch.sh [QUENWELL_BATCH] [ROWS]
#   EOS             the heating model (--eos; default driesner). The goals:
#                   the empirical set at most 1.3 times the plain run; the
#                   Driesner model a million rows within 60 s, under 20 MB
#   QUENWELL_BATCH  the built program (default build/cli/quenwell-batch)
#   ROWS            rows of the table (default 1000000)
# Needs /usr/bin/time (Debian: time) and python3.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
batch=${1:-$here/../build/cli/quenwell-batch}
rows=${2:-1000000}
runs=5
eos=${EOS:-driesner}
[[ -x $batch ]] || { echo "no quenwell-batch at $batch (build it first)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Inclusions measured to 0.1 degrees C, Th from 150 to 400 degrees C. Fixed seed.
python3 "$here/make_table.py" "$work/in.csv" "$rows" --th
python3 "$here/make_table.py" "$work/quarter.csv" $((rows / 4)) --th
echo "table: $rows rows, $(du -h "$work/in.csv" | cut -f1), machine: $(nproc) cores"

# run NAME ARGS...: one timed run, appended to $work/NAME as "seconds peak_kB".
run() {
    local name=$1
    shift
    /usr/bin/time -f "%e %M" -o "$work/time" "$batch" "$@" >/dev/null 2>&1 || true
    tail -n 1 "$work/time" >> "$work/$name"
}
for _ in $(seq "$runs"); do
    run plain "$work/in.csv" -o "$work/plain.csv"
    run heating "$work/in.csv" -o "$work/heating.csv" --heating --eos "$eos" --trap-t 400
done
run quarter "$work/quarter.csv" -o "$work/quarter-out.csv" --heating --eos "$eos" --trap-t 400

# The median of the seconds, with the peak memory of that run.
median() { sort -n "$work/$1" | sed -n "$(((runs + 1) / 2))p"; }
read -r ps pk < <(median plain)
read -r hs hk < <(median heating)
read -r _ qk < "$work/quarter"

# A fast wrong answer is no answer: the heating run keeps the plain run's
# cells (the first eleven columns) and adds its own to every row.
if ! cmp -s <(cut -d, -f1-11 "$work/plain.csv") <(cut -d, -f1-11 "$work/heating.csv"); then
    echo "the heating run changed the freezing-stage columns" >&2
    exit 1
fi
header=$(head -n 1 "$work/heating.csv")
[[ $header == *",Density_g/cm3,Ph_bar,dPdT_bar/C,P_trap_bar,Heating_note" ]] ||
    { echo "unexpected header: $header" >&2; exit 1; }
[[ $(wc -l < "$work/heating.csv") -eq $((rows + 1)) ]] || { echo "rows were lost" >&2; exit 1; }

awk -v ps="$ps" -v pk="$pk" -v hs="$hs" -v hk="$hk" -v qk="$qk" -v runs="$runs" -v eos="$eos" 'BEGIN {
    ps = ps > 0 ? ps : 0.01
    printf "%-34s %10s %14s\n", "run (median of " runs ")", "seconds", "peak memory"
    printf "%-34s %10.2f %11.1f MB\n", "plain", ps, pk / 1024
    printf "%-34s %10.2f %11.1f MB\n", "--heating --eos " eos " --trap-t 400", hs, hk / 1024
    printf "%-34s %10s %11.1f MB\n", "--heating, a quarter of the rows", "", qk / 1024
    printf "ratio: the heating run takes %.2f times the time of the plain run, %+.1f MB\n", hs / ps, (hk - pk) / 1024
    if (eos == "bodnar")
        print "goal (empirical set): at most 1.3 times"
    else
        print "goal (Driesner model): a million rows within 60 s, under 20 MB"
}'
