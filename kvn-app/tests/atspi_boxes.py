#!/usr/bin/python3
"""The showing elements of a program on the session's accessibility bus with their places, as a
screen reader finds them: atspi_boxes.py APPLICATION prints "role<TAB>name<TAB>x y width
height" (screen pixels) per element of its active window. Exit status 1 while it has none.
"""
import sys

import pyatspi


def walk(node, out):
    try:
        if node.getState().contains(pyatspi.STATE_SHOWING):
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            out.append("%s\t%s\t%d %d %d %d" % (node.getRoleName(), (node.name or "").replace("\n", " ").replace("\t", " "),
                                               box.x, box.y, box.width, box.height))
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                walk(child, out)
    except Exception:  # an element may go while it is read
        pass
    return out


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        application = desktop.getChildAtIndex(i)
        if application is None or application.name != sys.argv[1]:
            continue
        for w in range(application.childCount):
            window = application.getChildAtIndex(w)
            if window is not None and window.getState().contains(pyatspi.STATE_ACTIVE):
                lines = walk(window, [])[1:]
                print("\n".join(lines))
                return 0 if lines else 1
    return 1


if __name__ == "__main__":
    sys.exit(main())
