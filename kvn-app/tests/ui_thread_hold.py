#!/usr/bin/env python3
"""Holds the main (UI) thread of a process while its other threads run, until N threads of the
given name exist: ui_thread_hold.py PID NAME N HELD-FILE. HELD-FILE is written once the
thread is held; the thread is let go at the latest after 30 s. Ends with 77 where a process
may not be traced."""
import ctypes
import glob
import os
import sys
import time

PTRACE_SEIZE, PTRACE_INTERRUPT, PTRACE_DETACH = 0x4206, 0x4207, 17
pid, name, count, held = int(sys.argv[1]), sys.argv[2], int(sys.argv[3]), sys.argv[4]
libc = ctypes.CDLL(None, use_errno=True)
libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]


def threads_named():
    found = 0
    for comm in glob.glob("/proc/%d/task/*/comm" % pid):
        try:
            with open(comm) as f:
                found += f.read().strip() == name
        except OSError:
            pass
    return found


# Seized and interrupted, only this thread stops: no stop of the whole process.
if libc.ptrace(PTRACE_SEIZE, pid, None, None) != 0 or libc.ptrace(PTRACE_INTERRUPT, pid, None, None) != 0:
    print("ptrace: %s" % os.strerror(ctypes.get_errno()), file=sys.stderr)
    sys.exit(77)  # not permitted here (Yama's ptrace_scope)
os.waitpid(pid, 0x40000000)  # __WALL
open(held, "w").close()
deadline = time.monotonic() + 30
while threads_named() < count and time.monotonic() < deadline:
    time.sleep(0.05)
libc.ptrace(PTRACE_DETACH, pid, None, None)
