#!/usr/bin/python3
"""The box of an element of a program on the session's accessibility bus, as a screen reader
finds it: atspi_box.py APPLICATION ROLE NAME-START prints "x y width height" (screen pixels)
of the first showing element of that role whose name begins with NAME-START. Exit status 1
while there is none.
"""
import sys

import pyatspi


def find(node, role, start):
    try:
        if (node.getRoleName() == role and (node.name or "").startswith(start)
                and node.getState().contains(pyatspi.STATE_SHOWING)):
            return node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                found = find(child, role, start)
                if found is not None:
                    return found
    except Exception:  # an element may go while it is read
        pass
    return None


def main():
    application_name, role, start = sys.argv[1:4]
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        application = desktop.getChildAtIndex(i)
        if application is None or application.name != application_name:
            continue
        node = find(application, role, start)
        if node is None:
            return 1
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if box.width <= 0 or box.height <= 0:
            return 1
        print(box.x, box.y, box.width, box.height)
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
