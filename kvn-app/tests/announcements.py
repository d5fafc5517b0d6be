#!/usr/bin/python3
"""Listens on the session's accessibility bus, as a screen reader does, for the name changes
of text elements: announcements.py OUT. Each announced name is appended to OUT as one line;
"listening" is printed once the listener is registered. Runs until killed.
"""
import sys

import pyatspi


def main():
    out = sys.argv[1]

    def changed(event):
        try:
            if event.source.getRole() not in (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC):
                return
            name = event.any_data if isinstance(event.any_data, str) else event.source.name
        except Exception:  # the element may be gone before it is asked
            return
        if name:
            with open(out, "a", encoding="utf-8") as file:
                file.write(name + "\n")

    pyatspi.Registry.registerEventListener(changed, "object:property-change:accessible-name")
    print("listening", flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
