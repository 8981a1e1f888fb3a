# Sourced by the benchmark scripts. measure COMMAND...: runs it three times
# (its output thrown away) and prints "seconds peak_kB" of the fastest run.
# Needs /usr/bin/time and $work, a scratch folder.
measure() {
    local best="" line
    for _ in 1 2 3; do
        /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1 || true
        line=$(tail -n 1 "$work/time")
        if [[ -z $best ]] || awk -v a="${line% *}" -v b="${best% *}" 'BEGIN{exit !(a<b)}'; then
            best=$line
        fi
    done
    echo "$best"
}

# measure_median RUNS COMMAND...: runs it RUNS times (its output thrown away)
# and prints "seconds peak_kB": the median time and the largest peak.
measure_median() {
    local runs=$1 line times=() peak=0
    shift
    for ((i = 0; i < runs; i++)); do
        /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1 || true
        line=$(tail -n 1 "$work/time")
        times+=("${line% *}")
        ((${line#* } > peak)) && peak=${line#* }
    done
    printf '%s\n' "${times[@]}" | sort -g | awk -v p="$peak" '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)], p }'
}
