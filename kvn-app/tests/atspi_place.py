#!/usr/bin/python3
"""Where a screen reader sees an element of a program on the session's accessibility bus:
atspi_place.py APPLICATION ROLE NAME prints the screen point in the middle of the first showing
element of that role name ("push button", "check box", ...) and name, as "X Y"; exit status 1
while there is none (yet).
"""
import sys

import pyatspi


def find(node, role, name):
    try:
        if node.getRoleName() == role and node.name == name and node.getState().contains(pyatspi.STATE_SHOWING):
            return node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            found = find(child, role, name) if child is not None else None
            if found is not None:
                return found
    except Exception:  # an element may go while it is read
        pass
    return None


def main():
    application, role, name = sys.argv[1:4]
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        program = desktop.getChildAtIndex(i)
        if program is None or program.name != application:
            continue
        node = find(program, role, name)
        if node is None:
            continue
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if box.width <= 0 or box.height <= 0:
            continue
        print(box.x + box.width // 2, box.y + box.height // 2)
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
