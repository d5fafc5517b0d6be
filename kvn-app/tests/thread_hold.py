#!/usr/bin/env python3
"""Holds one thread of a process while its other threads run: thread_hold.py TID HELD-FILE.
HELD-FILE is written once the thread is held; the thread is let go once HELD-FILE is gone, at
the latest after 60 s. Ends with 77 where a process may not be traced."""
import ctypes
import os
import sys
import time

PTRACE_SEIZE, PTRACE_INTERRUPT, PTRACE_DETACH = 0x4206, 0x4207, 17
tid, held = int(sys.argv[1]), sys.argv[2]
libc = ctypes.CDLL(None, use_errno=True)
libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]

# Seized and interrupted, only this thread stops: no stop of the whole process.
if libc.ptrace(PTRACE_SEIZE, tid, None, None) != 0 or libc.ptrace(PTRACE_INTERRUPT, tid, None, None) != 0:
    print("ptrace: %s" % os.strerror(ctypes.get_errno()), file=sys.stderr)
    sys.exit(77)  # not permitted here (Yama's ptrace_scope)
os.waitpid(tid, 0x40000000)  # __WALL
open(held, "w").close()
deadline = time.monotonic() + 60
while os.path.exists(held) and time.monotonic() < deadline:
    time.sleep(0.02)
libc.ptrace(PTRACE_DETACH, tid, None, None)
