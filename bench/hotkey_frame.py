#!/usr/bin/env python3
"""Times hot key openings from outside the programs, for hotkey_frame.sh.

    hotkey_frame.py REGION RUNS LABEL:KEY ...
    hotkey_frame.py REGION RUNS LABEL:@BUS-NAME ... [LABEL:click:X,Y:REGION]

REGION is x,y,w,h on the root window, covered by every case's window while it shows and
bare while none does. Each case is a program that shows its window on Control+Super+KEY and
hides it on Escape. Per round every case is opened once, the order turned round every round
so that neither side always follows the other: the region must show its bare picture, then
Control and Super go down, KEY goes down (the time taken once the server has it, after an
XSync) and everything up again, all through XTest as xdotool sends it; then each report of
the X DAMAGE extension on the root window that touches the region is answered by one screen
grab of the region, taken at once (the time is the grab's start), until one differs from the
bare picture (the first changed pixels: a window the X server shows before its program drew it
is one colour), until one differs and is not one colour (the first drawn picture), then until no
report touched the region for 0.4 s; Escape hides the window. Between reports the probe sleeps,
so it takes no processor from the programs it times (grabs polled without a pause did: about
one of the two cores). With HOTKEY_FRAME_POLL=1 the grabs are polled as before instead. A case given as @BUS-NAME is opened the way a panel opens a tray
icon's window on a primary click instead: a StatusNotifierItem Activate call to that name on
the session bus, sent without waiting for its answer (the time taken once it is written).
A case given as click:X,Y:REGION is a panel's own menu, opened by a press and release of the
first button at X,Y (the time taken once the server has the press) and shown in a region of
its own.
Prints one line per case: "LABEL<tab>changed-ms ...<tab>drawn-ms ..." (round by round, the first opening included). With HOTKEY_FRAME_TRACE=FILE the first
case's openings are written there as "key-s drawn-ms", the key's time on the monotonic clock,
the format bench/ping_stalls.py reads.
"""
import ctypes
import ctypes.util
import os
import select
import sys
import time
import zlib

from x11_bench import click, display, keycode, keys, move, region_bytes, root, screen_size, x11


class XRectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort), ("height", ctypes.c_ushort)]


class DamageNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong), ("damage", ctypes.c_ulong),
                ("level", ctypes.c_int), ("more", ctypes.c_int), ("timestamp", ctypes.c_ulong),
                ("area", XRectangle), ("geometry", XRectangle)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("damage", DamageNotify), ("pad", ctypes.c_long * 24)]


class Damage:
    """Reports of changed pixels on the root window, raw rectangles, one per drawing."""

    def __init__(self):
        self.xdamage = ctypes.CDLL(ctypes.util.find_library("Xdamage"))
        base, error = ctypes.c_int(), ctypes.c_int()
        self.xdamage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                       ctypes.POINTER(ctypes.c_int)]
        if not self.xdamage.XDamageQueryExtension(display, ctypes.byref(base), ctypes.byref(error)):
            sys.exit("no DAMAGE extension")
        self.notify = base.value
        self.xdamage.XDamageCreate.restype = ctypes.c_ulong
        self.xdamage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.xdamage.XDamageCreate(display, root, 0)
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.fd = x11.XConnectionNumber(display)
        x11.XSync(display, 0)

    def drain(self, region):
        """True when a report since the last call touched the region."""
        x, y, w, h = region
        touched, event = False, XEvent()
        while x11.XPending(display):
            x11.XNextEvent(display, ctypes.byref(event))
            if event.type != self.notify:
                continue
            a = event.damage.area
            touched |= a.x < x + w and x < a.x + a.width and a.y < y + h and y < a.y + a.height
        return touched

    def wait(self, region, until):
        """Sleeps until a report touches the region (True) or the monotonic time `until` passes."""
        while True:
            if self.drain(region):
                return True
            left = until - time.monotonic()
            if left <= 0:
                return False
            select.select([self.fd], [], [], left)


def grab(region, uniform=None):
    data = region_bytes(region)
    if uniform is not None:
        uniform.append(data.count(data[:4]) * 4 == len(data))
    return zlib.crc32(data)


def wait_picture(region, wanted, limit=10.0):
    """Polls until the region holds the wanted picture for 100 ms on end."""
    end, since = time.monotonic() + limit, None
    while time.monotonic() < end:
        if grab(region) == wanted:
            since = since or time.monotonic()
            if time.monotonic() - since >= 0.1:
                return True
        else:
            since = None
        time.sleep(0.005)
    return False


class TrayClick:
    """Activate calls to one tray item, on a session bus connection made once."""

    def __init__(self, name):
        import dbus
        self.dbus, self.bus, self.name = dbus, dbus.SessionBus(), name

    def send(self):
        call = self.dbus.lowlevel.MethodCallMessage(self.name, "/StatusNotifierItem", "org.kde.StatusNotifierItem",
                                                    "Activate")
        call.append(self.dbus.Int32(0), self.dbus.Int32(0))
        call.set_no_reply(True)
        self.bus.send_message(call)
        self.bus.flush()
        return time.monotonic()


class PanelClick:
    """A click on a panel's menu button. The pointer waits off the panel, so that the button's
    tooltip never shows in the bare picture."""

    def __init__(self, x, y):
        self.x, self.y = x, y
        self.away = screen_size[0] - 1, screen_size[1] - 1
        move(*self.away)

    def send(self):
        return click(self.x, self.y)

    def after(self):
        move(*self.away)


def damage_opening(region, bare, t0, limit):
    """The first changed and first drawn picture's times after t0, as reports come."""
    first, drawn = None, None
    while time.monotonic() - t0 < limit:
        if not damage.wait(region, t0 + limit if drawn is None else time.monotonic() + 0.4):
            break
        uniform = []
        now, shot = time.monotonic(), grab(region, uniform)
        if shot != bare and first is None:
            first = now
        if shot != bare and drawn is None and not uniform[0]:
            drawn = now
    ms = lambda t: None if t is None else (t - t0) * 1000.0
    return ms(first), ms(drawn)


damage = None


def one_opening(region, bare, key, control, superkey, limit=5.0):
    x11.XSync(display, 0)
    if damage:
        damage.drain(region)
    if isinstance(key, (TrayClick, PanelClick)):
        t0 = key.send()
    else:
        keys((control, True), (superkey, True))
        t0 = keys((key, True))
        keys((key, False), (superkey, False), (control, False))
    first, drawn, still_since, last = None, None, None, None
    if damage:
        return t0, *damage_opening(region, bare, t0, limit)
    while time.monotonic() - t0 < limit:
        uniform = []
        now, shot = time.monotonic(), grab(region, uniform)
        if shot != bare and first is None:
            first = now
        if shot != bare and drawn is None and not uniform[0]:
            drawn = still_since = now
        if drawn is not None:
            if shot != last:
                still_since = now
            elif now - still_since >= 0.4:
                break
        last = shot
    ms = lambda t: None if t is None else (t - t0) * 1000.0
    return t0, ms(first), ms(drawn)


def main():
    numbers = lambda text: tuple(int(v) for v in text.split(","))
    shared = numbers(sys.argv[1])
    runs = int(sys.argv[2])
    cases = []
    for label, key in (arg.split(":", 1) for arg in sys.argv[3:]):
        if key.startswith("click:"):
            _, at, region = key.split(":")
            cases.append((label, PanelClick(*numbers(at)), numbers(region)))
        else:
            cases.append((label, TrayClick(key[1:]) if key.startswith("@") else keycode(key), shared))
    control, superkey, escape = keycode("Control_L"), keycode("Super_L"), keycode("Escape")
    global damage
    if os.environ.get("HOTKEY_FRAME_POLL") != "1":
        damage = Damage()
    if any(isinstance(key, PanelClick) for _, key, _ in cases):
        time.sleep(1)  # a tooltip shown before the pointer went away
    bare = {region: grab(region) for _, _, region in cases}
    times = {label: [] for label, _, _ in cases}
    trace = open(os.environ["HOTKEY_FRAME_TRACE"], "w") if os.environ.get("HOTKEY_FRAME_TRACE") else None
    for run in range(runs):
        for label, key, region in (cases if run % 2 == 0 else list(reversed(cases))):
            if not wait_picture(region, bare[region]):
                sys.exit(f"{label}: the region does not show its bare picture")
            time.sleep(0.3)  # the last hiding's own timers and frames
            t0, first, drawn = one_opening(region, bare[region], key, control, superkey)
            if drawn is None:
                sys.exit(f"{label}: no window showed")
            times[label].append((first, drawn))
            if trace and label == cases[0][0]:
                trace.write(f"{t0:.6f} {drawn:.3f}\n")
            keys((escape, True), (escape, False))
            if isinstance(key, PanelClick):
                key.after()
    for label, _, _ in cases:
        print(label, " ".join(f"{v[0]:.1f}" for v in times[label]), " ".join(f"{v[1]:.1f}" for v in times[label]),
              sep="\t", flush=True)


if __name__ == "__main__":
    main()
