#!/usr/bin/env bash
# Times the calculator's start-up against a bare Qt dialog's: from launch to
# a visible window on an X server, RUNS times each, alternating, and prints
# the medians and their ratio. Uses the current DISPLAY, else a virtual one
# (Xvfb).
#
#   bench/startup_vs_bare_qt.sh [BUILD_DIR] [RUNS]
#
# With ACCESSIBLE=1 both start as under a screen reader: in a D-Bus session
# of their own with the accessibility bus up and Qt's AT-SPI bridge on, so
# the names and roles the calculator gives its controls are in the figure.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-21}
if [[ -n ${ACCESSIBLE:-} && -z ${QUENWELL_BENCH_SESSION:-} ]]; then
  export QUENWELL_BENCH_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi
if [[ -n ${ACCESSIBLE:-} ]]; then
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  # The bus is up before the first timed start (asking for its address
  # starts it).
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
fi
if [[ -z ${DISPLAY:-} ]]; then
  # An X server of its own, on the display number it finds free, given once
  # it accepts connections. -noreset: by default the server resets whenever
  # its last client leaves, and a program started in that moment cannot
  # connect (the timed programs start one after another).
  coproc XVFB { exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null; }
  xvfb_pid=$XVFB_PID
  trap 'kill "$xvfb_pid" 2>/dev/null' EXIT
  read -r -t 30 display <&"${XVFB[0]}" || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=:$display
fi
export QT_QPA_PLATFORM=xcb
cmake --build "$build" -j2 --target Quenwell bare_qt_dialog >/dev/null
log=$(mktemp)
trap 'rm -f "$log"; [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null' EXIT

# Milliseconds from launch until a visible window with this title exists.
# The program's output goes nowhere (its errors to a log): it must not hold
# the pipe of the $(...) that reads the figure. A program that ends first,
# or shows no window within 20 s, stops the run with its errors instead of
# a figure.
time_to_window() {
  local title=$1
  shift
  local start end pid
  start=$(date +%s%N)
  "$@" >/dev/null 2>"$log" &
  pid=$!
  until xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "$title ended before it showed a window:" >&2
      cat "$log" >&2
      return 1
    fi
    if (($(date +%s%N) - start > 20000000000)); then
      echo "$title showed no window within 20 s" >&2
      kill "$pid" 2>/dev/null
      return 1
    fi
  done
  end=$(date +%s%N)
  kill "$pid" 2>/dev/null || true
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
