#!/usr/bin/env python3
"""The calculator as a screen reader sees it: its AT-SPI tree, read over the
accessibility bus (pyatspi), and the checks of tests/ui/atspi_check.sh.

    atspi_tree.py tree PID            prints the tree of the application PID
    atspi_tree.py check PID XDOTOOL   prints the tree, then checks the names,
                                      roles, warnings, focus events, the
                                      About box and a rejected field

Every wait polls a condition with a deadline; none sleeps a fixed time.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

DEADLINE = 20.0  # seconds for any one condition

SHOWN_STATES = [
    (pyatspi.STATE_FOCUSED, "focused"),
    (pyatspi.STATE_EDITABLE, "editable"),
    (pyatspi.STATE_READ_ONLY, "read-only"),
    (pyatspi.STATE_MODAL, "modal"),
]

failures = []
xdotool = "xdotool"


def keys(*names):
    """Types keys into the window that has the X input focus."""
    subprocess.run([xdotool, "key", "--delay", "40"] + list(names), check=False)


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def wait_for(what, condition):
    """Polls condition() until it returns something true; None past the deadline."""
    end = time.monotonic() + DEADLINE
    while True:
        try:
            value = condition()
        except Exception:  # an object gone or not yet published: poll again
            value = None
        if value:
            return value
        if time.monotonic() > end:
            fail("timed out waiting for " + what)
            return None
        time.sleep(0.05)


def text_of(acc):
    try:
        return acc.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def describe(acc):
    line = acc.getRoleName()
    if acc.name:
        line += ' "%s"' % acc.name
    text = text_of(acc) if acc.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY) else None
    if text is not None:
        line += " text=%r" % text
    if acc.description:
        line += " description=%r" % acc.description
    states = acc.getState()
    shown = [label for state, label in SHOWN_STATES if states.contains(state)]
    if shown:
        line += " [" + ", ".join(shown) + "]"
    return line


def dump(acc, depth=0, out=None):
    out = [] if out is None else out
    out.append("  " * depth + describe(acc))
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            dump(child, depth + 1, out)
    return out


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def windows(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount)]


def window_named(app, name):
    for window in windows(app):
        if window is not None and window.name == name and window.getState().contains(pyatspi.STATE_SHOWING):
            return window
    return None


def descendants(acc):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield child
            yield from descendants(child)


def calculator(pid):
    """The application once its main window shows its four fields."""
    def ready():
        app = application(pid)
        window = app and window_named(app, "Quenwell")
        if not window:
            return None
        fields = [a for a in descendants(window) if a.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)]
        return (app, window) if len(fields) == 4 else None
    return wait_for("the calculator's window and its four fields", ready)


def print_tree(app):
    print("\n".join(dump(app)))


def check_window(window):
    if window.getRole() != pyatspi.ROLE_DIALOG:
        fail("the calculator is a %s, not a dialog" % window.getRoleName())
    fields = [(a.name, a.getRoleName(), a.getState().contains(pyatspi.STATE_READ_ONLY))
              for a in descendants(window) if a.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)]
    names = [name for name, _, _ in fields]
    if names != ["Tm-HH", "Tm-ice", "XNaCl", "Salinity"]:
        fail("the fields are named %r" % names)
    buttons = [a.name for a in descendants(window) if a.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    if buttons != ["Calculate"]:
        fail("the buttons are %r" % buttons)


class Events:
    """Records AT-SPI events while keys are sent, until a condition holds."""

    def __init__(self, kinds):
        self.seen = []
        self.kinds = kinds

    def run(self, send_keys, done):
        def on_event(event):
            try:
                self.seen.append((event.type, event.source.getRoleName(), event.source.name,
                                  text_of(event.source), event.detail1))
            except Exception:
                return
            if done(self.seen):
                pyatspi.Registry.stop()

        def timeout():
            fail("timed out waiting for the events; seen: %r" % self.seen[-10:])
            pyatspi.Registry.stop()
            return False

        for kind in self.kinds:
            pyatspi.Registry.registerEventListener(on_event, kind)
        GLib.idle_add(lambda: (send_keys(), False)[1])
        GLib.timeout_add(int(DEADLINE * 1000), timeout)
        pyatspi.Registry.start()
        for kind in self.kinds:
            pyatspi.Registry.deregisterEventListener(on_event, kind)


def warning_saying(pid, text):
    """The warning window showing this text, once it shows."""
    def showing():
        warning = window_named(application(pid), "Warning")
        return warning if warning is not None and text in warning.description else None
    return wait_for("the warning " + repr(text), showing)


def check_alert(warning, text):
    if warning is None:
        return
    print("\n".join(dump(warning)))
    if warning.getRole() != pyatspi.ROLE_ALERT:
        fail("the warning %r is a %s, not an alert" % (text, warning.getRoleName()))


def check_warning_and_focus(pid):
    # Tm-HH 5 and Enter: "Tm-HH cannot be > -21.2 oC" opens, and once it is
    # answered, "Tm-ice cannot be < Tm-HH".
    keys("Tab", "ctrl+a", "5", "Return")
    first = "Tm-HH cannot be > -21.2 oC"
    check_alert(warning_saying(pid, first), first)
    keys("Return")
    last = "Tm-ice cannot be < Tm-HH"
    check_alert(warning_saying(pid, last), last)

    # The last warning answered: the focus comes back to Tm-HH, "5" in it,
    # and a screen reader is told.
    def back_on_tm_hh(seen):
        return any(kind.startswith("object:state-changed:focused") and detail == 1 and
                   name == "Tm-HH" and text == "5" for kind, _, name, text, detail in seen)

    events = Events(["object:state-changed:focused", "focus:"])
    events.run(lambda: keys("Escape"), back_on_tm_hh)
    focus = [e for e in events.seen if e[0].startswith("object:state-changed:focused") and e[4] == 1]
    print("focus events once the warnings closed: %r" % [(role, name, text) for _, role, name, text, _ in focus])
    if not back_on_tm_hh(events.seen):
        fail("no focus event for Tm-HH once the warnings closed")


def check_about_box(pid):
    # Shift+F10 opens the system menu (a pop-up, which AT-SPI lists under
    # no window: it is heard as it shows); once it shows, A opens the About box.
    def menu_shows(seen):
        return any(role in ("popup menu", "menu") and detail == 1 for _, role, _, _, detail in seen)

    events = Events(["object:state-changed:showing"])
    events.run(lambda: keys("shift+F10"), menu_shows)
    if not menu_shows(events.seen):
        fail("the system menu was not heard to show")
        return
    keys("a")
    about = wait_for("the About box", lambda: window_named(application(pid), "About Quenwell"))
    if about is None:
        return
    print("\n".join(dump(about)))
    if about.getRole() != pyatspi.ROLE_DIALOG:
        fail("the About box is a %s, not a dialog" % about.getRoleName())
    buttons = [a.name for a in descendants(about) if a.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    if buttons != ["OK"]:
        fail("the About box's buttons are %r" % buttons)
    keys("Escape")
    wait_for("the About box to close", lambda: window_named(application(pid), "About Quenwell") is None)


def selected_text(acc):
    text = acc.queryText()
    if text.getNSelections() < 1:
        return ""
    start, end = text.getSelection(0)
    return text.getText(start, end)


def check_rejected_field(pid):
    # From Tm-HH on to Salinity, "12abc" in it, and Alt+F4: closing reads
    # the fields, Salinity first, and "Please enter a number." opens.
    keys("Tab", "Tab", "Tab", "ctrl+a", "1", "2", "a", "b", "c", "alt+F4")
    message = "Please enter a number."

    def box():
        for w in windows(application(pid)):
            if (w is not None and w.getRole() == pyatspi.ROLE_ALERT and w.description == message and
                    w.getState().contains(pyatspi.STATE_SHOWING)):
                return w
        return None
    alert = wait_for("the message box", box)
    if alert is None:
        return
    print("\n".join(dump(alert)))

    # Answered: Salinity gets the focus back, its text selected, and a
    # screen reader is told.
    def on_salinity(seen):
        return any(kind.startswith("object:state-changed:focused") and detail == 1 and
                   name == "Salinity" and text == "12abc" for kind, _, name, text, detail in seen)

    events = Events(["object:state-changed:focused"])
    events.run(lambda: keys("Return"), on_salinity)
    if not on_salinity(events.seen):
        fail("no focus event for Salinity after the message box")
        return
    window = window_named(application(pid), "Quenwell")
    salinity = next(a for a in descendants(window) if a.name == "Salinity" and a.getRole() == pyatspi.ROLE_TEXT)
    if wait_for("Salinity's text selected", lambda: selected_text(salinity) == "12abc") is not None:
        print("after the message box: " + describe(salinity) + " selected=%r" % selected_text(salinity))


def main():
    global xdotool
    if len(sys.argv) < 3 or sys.argv[1] not in ("tree", "check"):
        print(__doc__, file=sys.stderr)
        return 2
    pid = int(sys.argv[2])
    found = calculator(pid)
    if found is None:
        app = application(pid)
        if app is not None:
            print_tree(app)
        return 1
    app, window = found
    print_tree(app)
    if sys.argv[1] == "check":
        xdotool = sys.argv[3] if len(sys.argv) > 3 else xdotool
        check_window(window)
        check_warning_and_focus(pid)
        check_about_box(pid)
        check_rejected_field(pid)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
