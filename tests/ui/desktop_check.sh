#!/usr/bin/env bash
# The calculator on a real X server, driven as a user drives it, with no
# window manager or with one (openbox, xfwm4):
#   - the framed window is centred in the work area;
#   - warnings and the About box carry the application's icon;
#   - a click on the disabled calculator leaves Enter and Esc to the warning;
#   - Shift+F10 and the Menu key open the system menu (About, Move by keys),
#     and the Enter that ends a move does not run Calculate;
#   - the main window destroyed by another client ends the program, with a
#     warning up or not.
#
#   xvfb-run -a -s "-screen 0 1280x1024x24" desktop_check.sh QUENWELL [none|openbox|xfwm4]
#
# Exits 77 (skipped) when a tool or the window manager is not installed.
set -u
quenwell=$1
wm=${2:-none}
for tool in xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[[ -n ${DISPLAY:-} ]] || { echo "run inside a display: xvfb-run -a $0 ..." >&2; exit 2; }
# The X server, whatever platform the other tests were told to use.
export QT_QPA_PLATFORM=xcb

failures=0
fail() {
  echo "FAIL [$wm]: $*" >&2
  failures=$((failures + 1))
}

# Every wait polls for a condition, up to 20 s, and returns 1 when it does
# not come: a key is sent only once the window meant to take it is ready.
# What comes once per start (the window manager, the first window, its
# frame) may take longer on a loaded machine: up to 60 s.
polls=200
until_true() {
  for _ in $(seq "$polls"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
# Whether this window has the keyboard focus (with or without a window
# manager, the X focus is on the top-level window Qt gave it).
focused() {
  [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]
}
# Whether the program shows a pop-up menu (the system menu): a visible
# window of its own that the window manager does not manage.
menu_open() {
  local id
  for id in $(xdotool search --onlyvisible --classname '^Quenwell$' 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
  done
  return 1
}
menu_closed() {
  ! menu_open
}
# The window's upper-left corner, "x y".
position() {
  xwininfo -id "$1" | awk '/Absolute upper-left/ {printf "%s ", $4}'
}
at() {
  [[ $(position "$1") == "$2" ]]
}
# Polls up to 20 s for a visible window with exactly this title; prints its IDs.
wait_for() {
  local ids
  for _ in $(seq "$polls"); do
    ids=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)
    [[ -n $ids ]] && { echo "$ids"; return 0; }
    sleep 0.1
  done
  return 1
}
gone() {
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
ended() {
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
    sleep 0.1
  done
  return 1
}
has_icon() {
  xprop -id "$1" _NET_WM_ICON 2>/dev/null | grep -q 'Icon ('
}
framed() {
  [[ $wm == none ]] || xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='
}
# What the window manager and the window looked like, for a failure report.
report() {
  if [[ $wm != none ]]; then
    kill -0 "$wm_pid" 2>/dev/null && echo "$wm is running" >&2 || echo "$wm has ended" >&2
    sed 's/^/  '"$wm"': /' "$wm_log" >&2
  fi
  [[ -n ${main:-} ]] && xprop -id "$main" WM_STATE _NET_FRAME_EXTENTS _NET_WM_STATE 2>&1 | sed 's/^/  window: /' >&2
}
start() {
  "$quenwell" 2>/dev/null &
  pid=$!
  polls=600
  main=$(wait_for Quenwell | head -1) || { fail "the calculator did not open"; report; return 1; }
  until_true framed "$main" || { fail "$wm did not frame the calculator"; report; return 1; }
  polls=200
  xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
  until_true focused "$main" || { fail "the calculator did not take the focus"; return 1; }
}
stop() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

wm_log=$(mktemp)
trap 'rm -f "$wm_log"' EXIT
case $wm in
  none) ;;
  openbox)
    command -v openbox >/dev/null || { echo "skipped: openbox is not installed"; exit 77; }
    openbox >"$wm_log" 2>&1 &
    wm_pid=$!
    ;;
  xfwm4)
    command -v xfwm4 >/dev/null && command -v dbus-run-session >/dev/null ||
      { echo "skipped: xfwm4 or dbus-run-session is not installed"; exit 77; }
    dbus-run-session -- xfwm4 --compositor=off >"$wm_log" 2>&1 &
    wm_pid=$!
    ;;
  *) echo "unknown window manager: $wm" >&2; exit 2 ;;
esac
# Running: the window manager has published its check window and, for
# openbox, the theme it loaded (set once its start-up is through).
wm_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || return 1
  [[ $wm != openbox ]] || xprop -root _OB_THEME 2>/dev/null | grep -q '"'
}
if [[ $wm != none ]]; then
  polls=600
  until_true wm_running || { fail "$wm did not start"; report; exit 1; }
  polls=200
fi

start || exit 1

# Centred with its frame (the frame extents the window manager publishes).
# Once framed, the program places the window again with its frame: the
# check waits for that.
centred() {
  extents=$(xprop -id "$main" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
  IFS=, read -r l r t b <<<"$extents"
  eval "$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {print "x=" $4}
    /Absolute upper-left Y/ {print "y=" $4} /Width:/ {print "w=" $2} /Height:/ {print "h=" $2}')"
  area=$(xprop -root _NET_WORKAREA | sed -n 's/.*= //p' | cut -d, -f1-4 | tr -d ' ')
  IFS=, read -r ax ay aw ah <<<"$area"
  # Twice the distance between the frame's centre and the work area's.
  dx=$((2 * (x - l) + w + l + r - 2 * ax - aw))
  dy=$((2 * (y - t) + h + t + b - 2 * ay - ah))
  ((dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2))
}
if [[ $wm != none ]]; then
  until_true centred ||
    fail "frame ($l,$r,$t,$b around ${w}x$h at $x,$y) not centred in the work area $area"
fi
has_icon "$main" || fail "the calculator has no icon"

# Tm-HH 5, Tm-ice 0: two warnings (129, then 131).
xdotool key --delay 40 Tab ctrl+a 5 Return
first=$(wait_for Warning) || fail "no warning after Calculate"
has_icon "$first" || fail "the warning has no icon"
# A click on the disabled calculator: the focus goes back to the warning,
# and Enter answers it.
xdotool mousemove --window "$main" 20 150 click 1
until_true focused "$first" || fail "a click on the calculator left the focus off the warning"
xdotool key Return
second=""
for _ in $(seq 200); do
  second=$(xdotool search --onlyvisible --name '^Warning$' 2>/dev/null | head -1)
  [[ -n $second && $second != "$first" ]] && break
  sleep 0.1
done
[[ -n $second && $second != "$first" ]] || fail "Enter after a click on the calculator did not reach the warning"
xdotool mousemove --window "$main" 20 150 click 1
until_true focused "$second" || fail "a click on the calculator left the focus off the warning"
xdotool key Escape
gone Warning || fail "Esc after a click on the calculator did not reach the warning"

# The About box from the keyboard: Shift+F10, then its mnemonic.
until_true focused "$main" || fail "the calculator did not take the focus back"
xdotool key shift+F10
until_true menu_open || fail "Shift+F10 opened no menu"
xdotool key a
if about=$(wait_for 'About Quenwell'); then
  has_icon "$about" || fail "the About box has no icon"
  xdotool key Escape
  gone 'About Quenwell' || fail "Esc did not close the About box"
else
  fail "Shift+F10, A did not open the About box"
fi

# Move by keyboard from the menu the Menu key opens: the arrows move the
# window, Enter ends the move and runs no Calculate.
until_true focused "$main" || fail "the calculator did not take the focus back"
before=$(position "$main")
read -r bx by <<<"$before"
xdotool key Menu
until_true menu_open || fail "the Menu key opened no menu"
xdotool key m
until_true menu_closed || fail "Move left the menu open"
xdotool key --delay 40 Right Right Down Return
until_true at "$main" "$((bx + 16)) $((by + 8)) " ||
  fail "Move by keyboard went from $before to $(position "$main"), not by 16, 8"
# The program takes keys in order: once the menu that Shift+F10 opens after
# the Return is up, that Return has been handled.
xdotool key shift+F10
until_true menu_open || fail "Shift+F10 after the move opened no menu"
xdotool search --onlyvisible --name '^Warning$' >/dev/null 2>&1 && fail "the Enter that ended the move ran Calculate"
xdotool key Escape
until_true menu_closed || fail "Esc left the menu open"

# Destroyed from outside with a warning up: the program ends.
xdotool key Return
wait_for Warning >/dev/null || fail "no warning after Calculate"
xdotool windowclose "$main"
ended || { fail "the program goes on after its window was destroyed, with a warning up"; stop; }

# And with nothing in front of it.
start || exit 1
xdotool windowclose "$main"
ended || { fail "the program goes on after its window was destroyed"; stop; }

((failures == 0)) && echo "desktop check passed [$wm]"
((failures == 0))
