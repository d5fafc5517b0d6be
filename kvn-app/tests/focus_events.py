#!/usr/bin/python3
"""Listens on the session's accessibility bus, as a screen reader does, for the element that
takes the focus: focus_events.py OUT. Each focused element is appended to OUT as one line,
"role<TAB>name"; "listening" is printed once the listener is registered. Runs until killed.
"""
import sys

import pyatspi


def main():
    out = sys.argv[1]

    def focused(event):
        if event.detail1 != 1:
            return
        try:
            line = event.source.getRoleName() + "\t" + (event.source.name or "")
        except Exception:  # the element may be gone before it is asked
            return
        with open(out, "a", encoding="utf-8") as file:
            file.write(line + "\n")

    pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")
    # As a screen reader does: the program then sends its name changes, which keep the names
    # read above up to date.
    pyatspi.Registry.registerEventListener(lambda event: None, "object:property-change:accessible-name")
    print("listening", flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
