#!/usr/bin/python3
"""Reads the running window through AT-SPI as a screen reader does, and drives it from there.

  screen_reader_smoke.py PID check-start   the command bar, mode switcher, rows and the island's
                                           start button are there; the start button's action runs
  screen_reader_smoke.py PID wait-done N   N rows read Done, the start button is back
  screen_reader_smoke.py PID focus-at N    after N Tab presses the focus is on the N-th
                                           focusable element in reading order
PID is the window program's process.
Exits non-zero with a message when the tree does not show what is expected.
"""
import sys
import time

import pyatspi


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def window_canvas():
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.get_process_id() != PID:
            continue
        for frame in app:
            found = pyatspi.findDescendant(frame, lambda a: a.getRoleName() == "panel" and a.childCount > 0)
            if found is not None:
                return found
    return None


def nodes(canvas):
    """(role, name, states, accessible) of every element, in reading order."""
    out = []

    def walk(acc):
        for child in acc:
            if child is None:
                continue
            child.clearCache()
            out.append((child.getRoleName(), child.name, child.getState(), child))
            walk(child)

    canvas.clearCache()
    walk(canvas)
    return out


def poll(what, seconds, probe):
    deadline = time.time() + seconds
    while True:
        canvas = window_canvas()
        result = probe(nodes(canvas)) if canvas is not None else None
        if result:
            return result
        if time.time() > deadline:
            fail(what)
        time.sleep(0.2)


def named(tree, role, name):
    return [n for n in tree if n[0] == role and n[1] == name]


def rows(tree):
    return [n for n in tree if n[0] == "list item"]


def check_start():
    expected = [("push button", "Add"),
                ("radio button", "Losslessly compress JPG / PNG to JXL (20%+ smaller)"),
                ("radio button",
                 "Restore JXL back to original JPG / PNG (JPEG byte for byte, PNG pixel for pixel)"),
                ("toggle button", "Storage Overview (Ctrl+I)"),
                ("toggle button", "Settings (Ctrl+,)"),
                ("push button", "Start (Ctrl+Enter)")]

    def ready(tree):
        if len(rows(tree)) < 3 or any(not named(tree, r, n) for r, n in expected):
            return None
        return tree

    tree = poll("the window's tree lacks " + repr(expected) + " or three rows", 20, ready)
    checked = named(tree, "radio button", expected[1][1])[0][2]
    if not checked.contains(pyatspi.STATE_CHECKED):
        fail("the compress mode is not checked")
    for role, name, states, acc in rows(tree):
        if not name.endswith(", Waiting"):
            fail("row %r does not say it is waiting" % name)
        attrs = dict(a.split(":", 1) for a in acc.getAttributes())
        if attrs.get("setsize") != "3":
            fail("row %r has no list size: %r" % (name, attrs))
    start = named(tree, "push button", "Start (Ctrl+Enter)")[0][3]
    action = start.queryAction()
    if action.nActions != 1 or action.getName(0) != "click":
        fail("the start button offers no click")
    if not action.doAction(0):
        fail("the start button refused its click")
    print("tree read: %d elements, %d rows; start clicked" % (len(tree), len(rows(tree))))


def wait_done(count):
    def done(tree):
        finished = [n for n in rows(tree) if n[1].endswith(", Done")]
        if len(finished) == count and named(tree, "push button", "Start (Ctrl+Enter)"):
            return finished
        return None

    finished = poll("the rows did not all turn Done", 60, done)
    print("rows done: " + "; ".join(n[1] for n in finished))


def focus_at(presses):
    def settled(tree):
        stops = [n for n in tree if n[2].contains(pyatspi.STATE_FOCUSABLE)]
        focused = [n for n in tree if n[2].contains(pyatspi.STATE_FOCUSED)]
        if len(stops) >= presses and focused == [stops[presses - 1]]:
            return focused[0]
        return None

    role, name, _, _ = poll("the focus is not on the %d-th focusable element" % presses, 10, settled)
    print("focus after %d Tab presses: %s %r" % (presses, role, name))


if __name__ == "__main__":
    PID = int(sys.argv[1])
    if sys.argv[2] == "check-start":
        check_start()
    elif sys.argv[2] == "wait-done":
        wait_done(int(sys.argv[3]))
    elif sys.argv[2] == "focus-at":
        focus_at(int(sys.argv[3]))
    else:
        fail("unknown step " + sys.argv[2])
