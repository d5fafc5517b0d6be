#!/usr/bin/env python3
"""Stops the program's restarted process as soon as it runs, before it claims the instance, as
a loaded machine may hold it: restarted_hold.py WORK PID-FILE [READY-FILE]. Watches for a new
process started with "--restarted" whose environment names the folder WORK, stops it with SIGSTOP
and writes its pid to PID-FILE; gives up after 60 s (status 1). READY-FILE is made once the
processes running before are noted: a restart asked for after it is seen."""
import os
import signal
import sys
import time

work, pid_file = sys.argv[1], sys.argv[2]
seen = {name for name in os.listdir("/proc") if name.isdigit()}
if len(sys.argv) > 3:
    open(sys.argv[3], "w").close()


def restarted_of_ours(pid):
    try:
        with open("/proc/%s/cmdline" % pid, "rb") as f:
            if b"--restarted" not in f.read().split(b"\0"):
                return False
        with open("/proc/%s/environ" % pid, "rb") as f:
            return ("=" + work).encode() in f.read()
    except OSError:
        return False


deadline = time.monotonic() + 60
while time.monotonic() < deadline:
    for name in os.listdir("/proc"):
        if not name.isdigit() or name in seen:
            continue
        if restarted_of_ours(name):
            os.kill(int(name), signal.SIGSTOP)
            with open(pid_file, "w") as f:
                f.write(name)
            sys.exit(0)
        # Looked at again until it runs the program: a new process may still be a fork.
        try:
            with open("/proc/%s/cmdline" % name, "rb") as f:
                if f.read():
                    exe = os.readlink("/proc/%s/exe" % name)
                    if "korvelin" not in exe:
                        seen.add(name)
        except OSError:
            seen.add(name)
    time.sleep(0.0005)
sys.exit(1)
