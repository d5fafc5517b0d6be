#!/usr/bin/python3
"""What the window manager does with the menu window at each opening, for hotkey_frame.sh.

    wm_map_trace.py CASE.data CASE.pings PID

CASE.data is a system-wide perf recording of the run's cores (-k CLOCK_MONOTONIC) with the
scheduler's switches and hotkey_frame.sh's uprobes: xcb_map_window (the program
asks for the map), openbox's XGrabServer, XUngrabServer and XMapWindow. CASE.pings holds the
openings (hotkey_frame.py's trace, the request's time on the monotonic clock first). Printed
per opening after the first, in ms from the request: the program's map request (PID's), openbox's
grab of the server, its release (the window reparented into the frame), openbox's map of the
window (the map inside its next grab), openbox's waits for the X server until then, and the
processor time of each process on the cores from the map request to openbox's map; then the
medians.
"""
import re
import statistics
import subprocess
import sys
from collections import Counter

LINE = re.compile(r"^\s*(.+?)\s+(\d+)/(\d+)\s+\[(\d+)\]\s+([\d.]+):\s+(\S+):\s*(.*)$")
SWITCH = re.compile(r"prev_comm=(.*?) prev_pid=(\d+) .*prev_state=(\S+) ==> next_comm=(.*?) next_pid=(\d+)")


def events(data):
    text = subprocess.run(["perf", "script", "-i", data, "-F", "comm,pid,tid,cpu,time,event,trace"],
                          capture_output=True, text=True, errors="replace").stdout
    found = []
    for line in text.splitlines():
        m = LINE.match(line)
        if m:
            comm, pid, tid, cpu, t, event, rest = m.groups()
            found.append((float(t), comm.strip(), int(pid), int(cpu), event, rest))
    found.sort(key=lambda e: e[0])
    return found


def cpu_time(evs, a, b):
    """Processor time by command name on each core within [a, b]."""
    use, running = Counter(), {}
    for t, _, _, cpu, event, rest in evs:
        if t > b:
            break
        if event != "sched:sched_switch":
            continue
        m = SWITCH.search(rest)
        if not m:
            continue
        if cpu in running:
            since, comm = running[cpu]
            if min(t, b) > max(since, a):
                use[comm] += min(t, b) - max(since, a)
        running[cpu] = (t, m.group(4) if m.group(5) != "0" else "idle")
    for since, comm in running.values():
        if b > max(since, a):
            use[comm] += b - max(since, a)
    return use


def main():
    data, pings, pid = sys.argv[1], sys.argv[2], int(sys.argv[3])
    starts = [float(line.split()[0]) for line in open(pings)][1:]
    evs = events(data)
    rows = []
    for t0 in starts:
        win = [e for e in evs if t0 <= e[0] <= t0 + 0.1]
        ms = lambda t: (t - t0) * 1000.0
        asked_by = next((e for e in win if e[4] == "kvnwm:map" and e[2] == pid), None)
        if asked_by is None:
            print("  no map request")
            continue
        asked, program = asked_by[0], asked_by[1]
        wm = [e for e in win if e[1] == "openbox" and e[0] >= asked]
        grabs = [e[0] for e in wm if e[4] == "kvnwm:grab"]
        if len(grabs) < 2:
            print("  openbox did not map the window")
            continue
        released = next((e[0] for e in wm if e[4] == "kvnwm:ungrab" and e[0] > grabs[0]), None)
        mapped = next((e[0] for e in wm if e[4] == "kvnwm:wm_map" and e[0] > grabs[1]), None)
        if released is None or mapped is None:
            print("  openbox did not map the window")
            continue
        waits = 0
        for t, comm, _, _, event, rest in win:
            if event == "sched:sched_switch" and asked <= t <= mapped:
                m = SWITCH.search(rest)
                waits += bool(m and m.group(1) == "openbox" and m.group(3) == "S")
        use = cpu_time(evs, asked, mapped)
        use["program"] = use.pop(program, 0)
        rows.append((ms(asked), ms(grabs[0]), ms(released), ms(mapped), waits, use))
        top = ", ".join(f"{comm} {v * 1000:.2f}" for comm, v in use.most_common(6))
        print(f"  map asked {ms(asked):.2f}  openbox grabs {ms(grabs[0]):.2f}  releases {ms(released):.2f}  "
              f"maps {ms(mapped):.2f}  ({waits} waits for the X server)  processor ms: {top}")
    if rows:
        med = lambda i: statistics.median(r[i] for r in rows)
        names = ("openbox", "Xvfb", "program", "idle")
        shares = ", ".join(f"{n} {statistics.median(r[5].get(n, 0) for r in rows) * 1000:.2f}" for n in names)
        print(f"  medians: map asked {med(0):.2f}, openbox grabs {med(1):.2f}, releases {med(2):.2f}, "
              f"maps {med(3):.2f} ms; {med(4):.0f} waits for the X server; processor ms {shares}")


if __name__ == "__main__":
    main()
