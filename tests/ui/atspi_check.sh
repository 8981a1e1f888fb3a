#!/usr/bin/env bash
# The calculator as a screen reader sees it, through Qt's AT-SPI bridge on a
# real X server: the window is a dialog, each field is named after the text
# before it (Tm-HH, Tm-ice, XNaCl, Salinity), a warning is an alert that
# carries its text, the field that gets the focus back when the warnings
# close is announced, the About box is a dialog, and a field rejected on
# closing is announced after the message (an alert) with its text selected.
# Prints the AT-SPI trees on the way (tests/ui/atspi_tree.py).
#
#   atspi_check.sh QUENWELL [check|tree]
#
# Needs no display and no session: it starts an X server (Xvfb), a D-Bus
# session and, through it, the accessibility bus. Exits 77 (skipped) when a
# tool is not installed.
set -u
quenwell=$1
mode=${2:-check}
here=$(cd "$(dirname "$0")" && pwd)

# Debian's Python has pyatspi; a Python earlier on PATH may not.
python=
for candidate in /usr/bin/python3 python3; do
  if "$candidate" -c 'import pyatspi' 2>/dev/null; then
    python=$candidate
    break
  fi
done
[[ -n $python ]] || { echo "skipped: python3-pyatspi is not installed"; exit 77; }
for tool in Xvfb dbus-run-session xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[[ -e /usr/share/dbus-1/services/org.a11y.Bus.service ]] ||
  { echo "skipped: at-spi2-core is not installed"; exit 77; }

# A D-Bus session of our own: the accessibility bus starts on demand in it
# and ends with it.
if [[ -z ${QUENWELL_ATSPI_SESSION:-} ]]; then
  export QUENWELL_ATSPI_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi

xvfb_pid=
app_pid=
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

# Xvfb writes its display number once it accepts connections; -noreset keeps
# it from resetting (and refusing connections meanwhile) when a client that
# was alone leaves.
coproc XVFB { exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null; }
xvfb_pid=$XVFB_PID
display=
read -r -t 30 display <&"${XVFB[0]}" || true
[[ -n $display ]] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display

export QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QT_ACCESSIBILITY=1
"$quenwell" 2>/dev/null &
app_pid=$!

"$python" "$here/atspi_tree.py" "$mode" "$app_pid" "$(command -v xdotool)"
status=$?
((status == 0)) && [[ $mode == check ]] && echo "AT-SPI check passed"
exit "$status"
