#!/usr/bin/python3
"""The element of a program on the session's accessibility bus that has the keyboard focus, as
a screen reader follows it: atspi_focused.py APPLICATION prints "role<TAB>name<TAB>x y width
height" (screen pixels). Exit status 1 while no element has it.
"""
import sys

import pyatspi


def find(node):
    try:
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                found = find(child)
                if found is not None:
                    return found
    except Exception:  # an element may go while it is read
        pass
    return None


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        application = desktop.getChildAtIndex(i)
        if application is None or application.name != sys.argv[1]:
            continue
        for w in range(application.childCount):
            window = application.getChildAtIndex(w)
            if window is None or not window.getState().contains(pyatspi.STATE_ACTIVE):
                continue
            node = find(window)
            if node is not None:
                box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                print("%s\t%s\t%d %d %d %d" % (node.getRoleName(), node.name or "", box.x, box.y, box.width, box.height))
                return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
