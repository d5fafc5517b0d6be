#!/usr/bin/env python3
# A FUSE drive that stops answering: blocking_drive.py MOUNT DEADFILE all|below|vanish|gates|opens|slow|fails|written|full NAME...
# While DEADFILE exists (two minutes at most) every call blocks ("all", its top's too) or the
# look-ups below its top do ("below"); with "vanish" nothing blocks, the first NAME is gone
# instead, as when another computer removed it (no watch on this side hears of it). With
# "gates" only reading blocks: the Nth opening of a file (from 1) reads its first 64 KiB, then
# waits while DEADFILE and DEADFILE.N exist, and says so with the file DEADFILE.N.waits; nothing
# read is cached, so each opening reads from the drive; "opens" is the same, but the waiting
# opening waits from its first byte on. With "slow" every call answers, after
# 50 to 300 ms, as a network share does. With "fails" reading fails (EIO) while DEADFILE
# exists, and from the first failed read on every look-up blocks too, as a share that went
# away in the middle of a read does; nothing read is cached. With "written" its files can be
# written and made, each with the time of its last change, and reading waits while DEADFILE
# exists (DEADFILE.waits says so), making a file while DEADFILE.create exists (DEADFILE.create.waits
# says so); nothing read is cached. With "full" nothing blocks and no file can be made, as on a
# full disk (any other mode but "written" refuses it as read-only). It holds the files NAME...,
# each holding the line "Inhalt von NAME" (given as NAME=FILE, FILE's bytes), and ends with the
# process that started it.
import os, random, stat, sys, threading, time
from fusepy import FUSE, Operations

mount, dead, mode = sys.argv[1], sys.argv[2], sys.argv[3]
given = {}
for argument in sys.argv[4:]:
    name, _, source = argument.partition("=")
    if source:
        with open(source, "rb") as f:
            given[name] = f.read()
    else:
        given[name] = ("Inhalt von %s\n" % name).encode()
names = list(given)
parent = os.getppid()
deadline = time.monotonic() + 120
gate_bytes = 65536


def watch_parent():
    while os.getppid() == parent:
        time.sleep(0.2)
    os._exit(0)


threading.Thread(target=watch_parent, daemon=True).start()


def wait():
    if mode == "slow":
        if os.path.exists(dead):
            time.sleep(random.uniform(0.05, 0.3))
        return
    while os.path.exists(dead) and time.monotonic() < deadline:
        time.sleep(0.01)


def shown_names():
    if mode == "vanish" and os.path.exists(dead):
        return names[1:]
    return names


def content(path):
    return given[path[1:]]


class BlockingDrive(Operations):
    def __init__(self):
        self.opened = 0
        # Not "lock": under that name the drive would take the file-lock calls for its own.
        self.opened_lock = threading.Lock()
        self.read_failed = False
        self.changed = {name: time.time() for name in names}

    def open(self, path, flags):
        with self.opened_lock:
            self.opened += 1
            return self.opened

    def getattr(self, path, fh=None):
        if mode in ("all", "slow") or (mode == "below" and path != "/"):
            wait()
        if mode == "fails" and self.read_failed:
            wait()
            self.read_failed = os.path.exists(dead)
        now = time.time()
        if path == "/":
            return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2, st_ctime=now, st_mtime=now, st_atime=now)
        if path[1:] in shown_names():
            if mode == "written":
                now = self.changed[path[1:]]
            return dict(st_mode=stat.S_IFREG | 0o644, st_nlink=1, st_size=len(content(path)), st_ctime=now,
                        st_mtime=now, st_atime=now, st_uid=os.getuid(), st_gid=os.getgid())
        raise OSError(2, "")

    def read(self, path, size, offset, fh):
        gate = "%s.%d" % (dead, fh)
        if (mode == "opens" or (mode == "gates" and offset >= gate_bytes)) and os.path.exists(gate):
            open(gate + ".waits", "w").close()
            while os.path.exists(gate) and os.path.exists(dead) and time.monotonic() < deadline:
                time.sleep(0.01)
        if mode == "slow":
            wait()
        if mode == "written" and os.path.exists(dead):
            open(dead + ".waits", "w").close()
            wait()
        if mode == "fails" and os.path.exists(dead):
            self.read_failed = True
            raise OSError(5, "")
        return content(path)[offset:offset + size]

    def truncate(self, path, length, fh=None):
        if mode != "written" or path[1:] not in given:
            raise OSError(30, "")
        given[path[1:]] = given[path[1:]][:length].ljust(length, b"\0")
        self.changed[path[1:]] = time.time()

    def write(self, path, data, offset, fh):
        if mode != "written" or path[1:] not in given:
            raise OSError(30, "")
        old = given[path[1:]]
        given[path[1:]] = old[:offset].ljust(offset, b"\0") + data + old[offset + len(data):]
        self.changed[path[1:]] = time.time()
        return len(data)

    def create(self, path, mode_bits, fi=None):
        if globals()["mode"] != "written" or "/" in path[1:] or path[1:] in given:
            raise OSError(28 if globals()["mode"] == "full" else 30, "")
        gate = dead + ".create"
        if os.path.exists(gate):
            open(gate + ".waits", "w").close()
            while os.path.exists(gate) and time.monotonic() < deadline:
                time.sleep(0.01)
        given[path[1:]] = b""
        names.append(path[1:])
        self.changed[path[1:]] = time.time()
        with self.opened_lock:
            self.opened += 1
            return self.opened

    def utimens(self, path, times=None):
        if mode == "written" and path[1:] in given:
            self.changed[path[1:]] = times[1] if times else time.time()

    def readdir(self, path, fh):
        if mode in ("all", "slow"):
            wait()
        return [".", ".."] + shown_names()


options = dict(direct_io=True) if mode in ("gates", "opens", "fails", "written") else {}
FUSE(BlockingDrive(), mount, foreground=True, nothreads=False, entry_timeout=0, attr_timeout=0, negative_timeout=0,
     **options)
