#!/usr/bin/python3
"""The states of an element of a program on the session's accessibility bus:
atspi_states.py APPLICATION ROLE NAME prints the state names of the first showing element of
that role name and name, one line, blank between ("enabled focusable sensitive showing …");
exit status 1 while there is none.
"""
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
        node = find(application, role, name)
        if node is None:
            return 1
        print(" ".join(sorted(pyatspi.stateToString(s) for s in node.getState().getStates())))
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
