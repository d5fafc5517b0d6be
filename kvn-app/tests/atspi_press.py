#!/usr/bin/python3
"""Presses an element of a program on the session's accessibility bus the way a screen reader
does: atspi_press.py APPLICATION ROLE NAME [GO-FILE]. The first element of that role name and
accessible name gets its press (else its toggle, else its first action); exit status 1 while there
is none (yet). With GO-FILE the element is found first, GO-FILE.ready written, and the press
waits until GO-FILE exists (60 s at most); GO-FILE.sent is written just before it goes out."""
import os
import sys
import time

import pyatspi

from atspi_element import find


def wait_for_go(go):
    open(go + ".ready", "w").close()
    deadline = time.monotonic() + 60
    while not os.path.exists(go) and time.monotonic() < deadline:
        time.sleep(0.02)
    open(go + ".sent", "w").close()


def main():
    application_name, role, name = sys.argv[1:4]
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        application = desktop.getChildAtIndex(i)
        if application is None or application.name != application_name:
            continue
        node = find(application, role, name, showing=False)
        if node is None:
            return 1
        action = node.queryAction()
        names = [action.getName(n).lower() for n in range(action.nActions)]
        if len(sys.argv) > 4:
            wait_for_go(sys.argv[4])
        for wanted in ("press", "toggle", "click"):
            if wanted in names:
                action.doAction(names.index(wanted))
                return 0
        if not names:
            return 1
        action.doAction(0)
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
