#!/usr/bin/python3
"""An element of a program on the session's accessibility bus, as a screen reader finds it:
atspi_element.py APPLICATION ROLE NAME prints "x y", the middle of the first showing element
of that role name ("check box", "page tab", …) and name on the screen; with a fourth argument
it carries out that action of the element instead. Exit status 1 while there is none.
"""
import sys

import pyatspi


def find(node, role, name, showing=True):
    try:
        if (node.getRoleName() == role and (node.name or "") == name
                and (not showing or node.getState().contains(pyatspi.STATE_SHOWING))):
            return node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                found = find(child, role, name, showing)
                if found is not None:
                    return found
    except Exception:  # an element may go while it is read
        pass
    return None


def main():
    application_name, role, name = sys.argv[1:4]
    action = sys.argv[4] if len(sys.argv) > 4 else None
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        application = desktop.getChildAtIndex(i)
        if application is None or application.name != application_name:
            continue
        node = find(application, role, name)
        if node is None:
            return 1
        if action is not None:
            actions = node.queryAction()
            names = [actions.getName(n).lower() for n in range(actions.nActions)]
            # Qt offers a check box's flip as "toggle" or as "press".
            for wanted in (action, "press") if action == "toggle" else (action,):
                if wanted in names:
                    return 0 if actions.doAction(names.index(wanted)) else 1
            return 1
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if box.width <= 0 or box.height <= 0:
            return 1
        print(box.x + box.width // 2, box.y + box.height // 2)
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
