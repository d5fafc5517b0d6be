#!/usr/bin/env python3
"""Times hot key openings from outside the programs, for hotkey_frame.sh.

    hotkey_frame.py REGION RUNS LABEL:KEY ...

REGION is x,y,w,h on the root window, covered by every case's window while it shows and
bare while none does. Each case is a program that shows its window on Control+Super+KEY and
hides it on Escape. Per round every case is opened once, the order turned round every round
so that neither side always follows the other: the region must show its bare picture, then
Control and Super go down, KEY goes down (the time taken once the server has it, after an
XSync) and everything up again, all through XTest as xdotool sends it; screen grabs of the
region are polled until one differs from the bare picture (the first changed pixels: a
window the X server shows before its program drew it is one colour), until one differs and
is not one colour (the first drawn picture), then until the picture holds still for 0.4 s;
Escape hides the window. Prints one line per case: "LABEL<tab>changed-ms ...<tab>drawn-ms
..." (round by round, the first opening included). With HOTKEY_FRAME_TRACE=FILE the first
case's openings are written there as "key-s drawn-ms", the key's time on the monotonic clock,
the format bench/ping_stalls.py reads.
"""
import ctypes
import ctypes.util
import os
import sys
import time
import zlib


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no display")
root = x11.XDefaultRootWindow(display)


def keycode(name):
    code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
    if not code:
        sys.exit(f"no key {name}")
    return code


def grab(region, uniform=None):
    x, y, w, h = region
    image = x11.XGetImage(display, root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
    if not image:
        sys.exit("no picture of the region")
    picture = image.contents
    data = ctypes.string_at(picture.data, picture.bytes_per_line * picture.height)
    x11.XFree(picture.data)
    x11.XFree(image)
    if uniform is not None:
        uniform.append(data.count(data[:4]) * 4 == len(data))
    return zlib.crc32(data)


def keys(*events):
    """(keycode, down) pairs sent as one burst; the time once the server has the first."""
    sent = None
    for code, down in events:
        xtst.XTestFakeKeyEvent(display, code, 1 if down else 0, 0)
        x11.XSync(display, 0)
        sent = sent or time.monotonic()
    return sent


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


def one_opening(region, bare, key, control, superkey, limit=5.0):
    x11.XSync(display, 0)
    keys((control, True), (superkey, True))
    t0 = keys((key, True))
    keys((key, False), (superkey, False), (control, False))
    first, drawn, still_since, last = None, None, None, None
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
    region = tuple(int(v) for v in sys.argv[1].split(","))
    runs = int(sys.argv[2])
    cases = [(arg.split(":")[0], keycode(arg.split(":")[1])) for arg in sys.argv[3:]]
    control, superkey, escape = keycode("Control_L"), keycode("Super_L"), keycode("Escape")
    bare = grab(region)
    times = {label: [] for label, _ in cases}
    trace = open(os.environ["HOTKEY_FRAME_TRACE"], "w") if os.environ.get("HOTKEY_FRAME_TRACE") else None
    for run in range(runs):
        for label, key in (cases if run % 2 == 0 else list(reversed(cases))):
            if not wait_picture(region, bare):
                sys.exit(f"{label}: the region does not show its bare picture")
            time.sleep(0.3)  # the last hiding's own timers and frames
            t0, first, drawn = one_opening(region, bare, key, control, superkey)
            if drawn is None:
                sys.exit(f"{label}: no window showed")
            times[label].append((first, drawn))
            if trace and label == cases[0][0]:
                trace.write(f"{t0:.6f} {drawn:.3f}\n")
            keys((escape, True), (escape, False))
    for label, _ in cases:
        print(label, " ".join(f"{v[0]:.1f}" for v in times[label]), " ".join(f"{v[1]:.1f}" for v in times[label]),
              sep="\t", flush=True)


if __name__ == "__main__":
    main()
