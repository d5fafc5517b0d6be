#!/usr/bin/python3
"""Prints what a screen reader adds to an element's name, for a program on the session's
accessibility bus: atspi_descriptions.py APPLICATION. One line per element that has a
description, "role<TAB>name<TAB>description", a line break or a tab in them as a space; exit
status 1 while the program is not (yet) on the bus.
"""
import sys

import pyatspi


def walk(node, out):
    try:
        if node.description:
            out.append((node.getRoleName(), node.name or "", node.description))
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
        if application is not None and application.name == sys.argv[1] and application.childCount > 0:
            for line in walk(application, []):
                print("\t".join(part.replace("\n", " ").replace("\t", " ") for part in line))
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
