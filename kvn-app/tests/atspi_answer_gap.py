#!/usr/bin/python3
"""How long a program's UI thread keeps a screen reader waiting: atspi_answer_gap.py APPLICATION
SECONDS [READY-FILE] asks for the program's first window and its state again and again for SECONDS (the
toolkit answers these on its UI thread) and prints the longest wait for an answer in
milliseconds; READY-FILE is written once it asks. Exit status 1 while the program is not on the bus.
"""
import sys
import time

import pyatspi


def main():
    name, seconds = sys.argv[1], float(sys.argv[2])
    desktop = pyatspi.Registry.getDesktop(0)
    application = None
    for i in range(desktop.childCount):
        candidate = desktop.getChildAtIndex(i)
        if candidate is not None and candidate.name == name and candidate.childCount > 0:
            application = candidate
    if application is None:
        return 1
    if len(sys.argv) > 3:
        open(sys.argv[3], "w").close()
    longest = 0.0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        asked = time.monotonic()
        try:
            application.getChildAtIndex(0).getState()
        except Exception:  # the window may go meanwhile
            pass
        longest = max(longest, time.monotonic() - asked)
        time.sleep(0.01)
    print(int(longest * 1000))
    return 0


if __name__ == "__main__":
    sys.exit(main())
