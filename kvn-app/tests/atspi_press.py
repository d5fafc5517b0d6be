#!/usr/bin/python3
"""Presses an element of a program on the session's accessibility bus the way a screen reader
does: atspi_press.py APPLICATION ROLE NAME. The first element of that role name and accessible
name gets its press (else its toggle, else its first action); exit status 1 while there is none (yet)."""
import sys

import pyatspi

from atspi_element import find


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
