#!/usr/bin/env python3
"""The UI thread while a large level opens and a search is typed and cleared, for search_stall.sh.

    search_stall.py WINDOW QUERY ROUNDS

WINDOW is the menu window (shown or not), which bench/ui_ping.py pings from outside all along.
Per round, with the menu closed: Control+Super+M opens the menu (phase "opening": the key and
the 1.5 s after it), QUERY is typed a letter every 150 ms ("typing": the first letter until
1 s after the last), Escape clears the search ("clearing": 1.5 s) and Escape closes the menu.
Keys go through XTest as xdotool sends them. Prints per phase the longest round trip of each
round and the round trips of 16 ms or more over all rounds, then the probe's median. With
SEARCH_STALL_TRACE=FILE the round trips are kept there (bench/ui_ping.py's trace). With
SEARCH_STALL_PID and SEARCH_STALL_LOG (the program and its log) ROUNDS more openings follow
without the pings: the UI thread's processor time from each one's first frame (the log's
"Hotkey bis erster Frame" line) to 1.5 s after the key.
"""
import os
import subprocess
import sys
import tempfile
import time

from x11_bench import press


def letter(ch):
    return "space" if ch == " " else ch


def thread_cpu_ms(pid):
    with open(f"/proc/{pid}/task/{pid}/schedstat") as f:
        return int(f.read().split()[0]) / 1e6


def wait_first_frame(log, offset, until):
    """Polls the log past `offset` for the opening's line until `until`; whether it came."""
    while time.monotonic() < until:
        with open(log, "rb") as f:
            f.seek(offset)
            if "Hotkey bis erster Frame".encode() in f.read():
                return True
        time.sleep(0.001)
    return False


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
    # The same openings unpinged: the thread's own processor time after the first frame.
    pid, log = os.environ.get("SEARCH_STALL_PID"), os.environ.get("SEARCH_STALL_LOG")
    after_frame = []
    for _ in range(rounds if pid and log else 0):
        start = time.monotonic()
        offset = os.path.getsize(log)
        press("Control_L", "Super_L", "m")
        if wait_first_frame(log, offset, start + 1.5):
            cpu = thread_cpu_ms(pid)
            time.sleep(max(start + 1.5 - time.monotonic(), 0))
            after_frame.append(thread_cpu_ms(pid) - cpu)
        time.sleep(max(start + 1.5 - time.monotonic(), 0))
        press("Escape")
        time.sleep(1.0)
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
    if after_frame:
        print(f"opening, unpinged: UI-thread processor time from the first frame to 1.5 s after the key, "
              f"per opening {' '.join(f'{v:.1f}' for v in after_frame)} ms")
    print("probe:", summary)


main()
