#!/usr/bin/python3
"""Prints where a screen reader finds an element of a program on the session's accessibility
bus, as the screen coordinates of its centre: atspi_centre.py APPLICATION ROLE NAME (ROLE as
pyatspi names it, "page tab"). Exit status 1 while there is no such element (yet)."""
import sys

import pyatspi


def find(node, role, name):
    try:
        if node.getRoleName() == role and node.name == name:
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
        element = find(program, role, name)
        if element is None:
            continue
        box = element.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(box.x + box.width // 2, box.y + box.height // 2)
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
