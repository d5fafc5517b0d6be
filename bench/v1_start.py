#!/usr/bin/env python3
"""One start of the program for bench/v1_start.sh: starts it, waits for its "[start] bis
Ereignisschleife" line, then until its "v1-search" thread has ended and its main thread has sat
in poll for IDLE seconds on end, and prints one line of figures: the start line's total, the
main thread's processor time since exec (its schedstat, in ms), the main thread's processor
time after the start line, the windows it has shown (xdotool), and the longest UI-thread step
of 16 ms or more its log names ("[langsam]" lines; 0 when none) with its place. Reading another process's
current system call needs root or a relaxed ptrace scope."""

import os
import re
import subprocess
import sys
import time

POLL_CALLS = {7, 271}  # poll, ppoll on x86-64
IDLE = 0.5


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""


def cpu_ms(pid):
    text = read(f"/proc/{pid}/task/{pid}/schedstat").split()
    return int(text[0]) / 1e6 if text else 0.0


def in_poll(pid):
    head = read(f"/proc/{pid}/task/{pid}/syscall").split()
    return bool(head) and head[0].isdigit() and int(head[0]) in POLL_CALLS


def has_thread(pid, name):
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return False
    return any(read(f"/proc/{pid}/task/{t}/comm").strip() == name for t in tasks)


def main():
    exe, log = sys.argv[1], sys.argv[2]
    process = subprocess.Popen([exe], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    pid = process.pid
    deadline = time.monotonic() + 60
    start_line = None
    at_line = 0.0
    while time.monotonic() < deadline and start_line is None:
        found = re.search(r"^\[start\] bis Ereignisschleife: ([0-9.]+) ms", read(log), re.M)
        if found:
            start_line = float(found.group(1))
            at_line = cpu_ms(pid)
        else:
            time.sleep(0.002)
    idle_since = None
    while time.monotonic() < deadline:
        now = time.monotonic()
        if not has_thread(pid, "v1-search") and in_poll(pid):
            idle_since = idle_since or now
            if now - idle_since >= IDLE:
                break
        else:
            idle_since = None
        time.sleep(0.001)
    total = cpu_ms(pid)
    shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           capture_output=True, text=True).stdout.split()
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    if start_line is None:
        print("no start line")
        return 1
    slow = [(float(m.group(2)), os.path.basename(m.group(1)))
            for m in re.finditer(r"^\[langsam\] UI-Thread (\S+) ([0-9.]+) ms", read(log), re.M)]
    longest = max(slow, default=(0.0, "-"))
    print(f"{start_line:.1f} {total:.1f} {total - at_line:.1f} {len(shown)} {longest[0]:.1f} {longest[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
