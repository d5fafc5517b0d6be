#!/usr/bin/env python3
"""The UI thread while a large level opens and a search is typed and cleared, for search_stall.sh.

    search_stall.py WINDOW QUERY ROUNDS

WINDOW is the menu window (shown or not), which bench/ui_ping.py pings from outside all along.
Per round, with the menu closed: Control+Super+M opens the menu (phase "opening": the key and
the 1.5 s after it), QUERY is typed a letter every 150 ms ("typing": the first letter until
1 s after the last), Escape clears the search ("clearing": 1.5 s) and Escape closes the menu.
Keys go through XTest as xdotool sends them. Prints per phase the longest round trip of each
round and the round trips of 16 ms or more over all rounds, then the probe's median. With
SEARCH_STALL_TRACE=FILE the round trips are kept there (bench/ui_ping.py's trace).
"""
import ctypes
import ctypes.util
import os
import subprocess
import sys
import tempfile
import time

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no display")


def code(name):
    keycode = x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
    if not keycode:
        sys.exit(f"no key {name}")
    return keycode


def press(*names):
    codes = [code(n) for n in names]
    for c in codes:
        xtst.XTestFakeKeyEvent(display, c, 1, 0)
    for c in reversed(codes):
        xtst.XTestFakeKeyEvent(display, c, 0, 0)
    x11.XSync(display, 0)


def letter(ch):
    return "space" if ch == " " else ch


def main():
    window, query, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
    kept = os.environ.get("SEARCH_STALL_TRACE")
    trace = kept or tempfile.NamedTemporaryFile(prefix="search-pings-", delete=False).name
    probe = subprocess.Popen(["/usr/bin/python3", os.path.join(os.path.dirname(__file__), "ui_ping.py"), window],
                             env=dict(os.environ, UI_PING_TRACE=trace), stdout=subprocess.PIPE, text=True)
    time.sleep(0.5)
    phases = []  # (name, round, start, end) on the monotonic clock
    for r in range(rounds):
        start = time.monotonic()
        press("Control_L", "Super_L", "m")
        time.sleep(1.5)
        phases.append(("opening", r, start, time.monotonic()))
        start = time.monotonic()
        for ch in query:
            press(letter(ch))
            time.sleep(0.15)
        time.sleep(1.0)
        phases.append(("typing", r, start, time.monotonic()))
        start = time.monotonic()
        press("Escape")
        time.sleep(1.5)
        phases.append(("clearing", r, start, time.monotonic()))
        press("Escape")
        time.sleep(1.0)
    probe.terminate()
    summary = probe.communicate()[0].strip()
    trips = [tuple(map(float, line.split())) for line in open(trace)]
    if not kept:
        os.unlink(trace)
    for name in ("opening", "typing", "clearing"):
        longest, over = [], 0
        for phase, _, start, end in phases:
            if phase != name:
                continue
            inside = [rtt for sent, rtt in trips if start <= sent <= end]
            longest.append(max(inside, default=0.0))
            over += sum(1 for rtt in inside if rtt >= 16)
        print(f"{name:9} longest round trip per round {' '.join(f'{v:.1f}' for v in longest)} ms; "
              f"{over} of 16 ms or more")
    print("probe:", summary)


main()
