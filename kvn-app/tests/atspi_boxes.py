#!/usr/bin/python3
"""The showing elements of a program on the session's accessibility bus with their places, as a
screen reader finds them: atspi_boxes.py APPLICATION prints "role<TAB>name<TAB>x y width
height" (screen pixels) per element of its active window; atspi_boxes.py APPLICATION focused
only the element that has the keyboard focus. Exit status 1 while there is none.
"""
import sys

import pyatspi


def line(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    name = (node.name or "").replace("\n", " ").replace("\t", " ")
    return "%s\t%s\t%d %d %d %d" % (node.getRoleName(), name, box.x, box.y, box.width, box.height)


def walk(node, wanted, out):
    try:
        if node.getState().contains(wanted):
            out.append(line(node))
            if wanted == pyatspi.STATE_FOCUSED:
                return out
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                walk(child, wanted, out)
                if out and wanted == pyatspi.STATE_FOCUSED:
                    return out
    except Exception:  # an element may go while it is read
        pass
    return out


def main():
    focused = len(sys.argv) > 2 and sys.argv[2] == "focused"
    wanted = pyatspi.STATE_FOCUSED if focused else pyatspi.STATE_SHOWING
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        application = desktop.getChildAtIndex(i)
        if application is None or application.name != sys.argv[1]:
            continue
        for w in range(application.childCount):
            window = application.getChildAtIndex(w)
            if window is None or not window.getState().contains(pyatspi.STATE_ACTIVE):
                continue
            lines = walk(window, wanted, [])
            if not focused:
                lines = lines[1:]  # the window itself
            if focused and not lines:
                continue
            print("\n".join(lines))
            return 0 if lines else 1
    return 1


if __name__ == "__main__":
    sys.exit(main())
