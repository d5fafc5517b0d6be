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
import os
import sys
import time
import zlib

from x11_bench import display, keycode, keys, region_bytes, x11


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
