#!/usr/bin/env bash
# Times the calculator's start-up against a bare Qt dialog's: from launch to
# a visible window on an X server, RUNS times each, alternating, and prints
# the medians and their ratio. Uses the current DISPLAY, else a virtual one.
#
#   bench/startup_vs_bare_qt.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-21}
if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
cmake --build "$build" -j2 --target Quenwell bare_qt_dialog >/dev/null

# Milliseconds from launch until a visible window with this title exists.
time_to_window() {
  local title=$1
  shift
  local start end pid
  start=$(date +%s%N)
  "$@" 2>/dev/null &
  pid=$!
  until xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do :; done
  end=$(date +%s%N)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

quenwell=() bare=()
for ((i = 0; i < runs; i++)); do
  bare+=("$(time_to_window 'Bare Qt dialog' "$build/bench/bare_qt_dialog")")
  quenwell+=("$(time_to_window Quenwell "$build/ui/Quenwell")")
done
b=$(printf '%s\n' "${bare[@]}" | median)
q=$(printf '%s\n' "${quenwell[@]}" | median)
echo "bare Qt dialog: median ${b} ms over $runs runs"
echo "Quenwell:       median ${q} ms over $runs runs"
awk -v q="$q" -v b="$b" 'BEGIN {printf "ratio: %.2f (limit 1.15)\n", q / b}'
