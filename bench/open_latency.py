#!/usr/bin/env python3
"""Times sub-level openings from outside the program, for open_latency.sh.

    open_latency.py REGION FILE-ROW RUNS LABEL:X,Y[@X,Y] ...

REGION is x,y,w,h on the root window where the sub-levels appear; FILE-ROW x,y a file row of
the same level (resting there closes any sub-level). Per run: the pointer rests on the file
row until the region shows its closed picture again, then moves onto the folder row through
XTest; from the moment the server has the motion, screen grabs of the region are polled until
it changes (first pixels) and until it holds its final picture (complete). A case with @X,Y
opens a sibling: the pointer rests on that folder row first until its sub-level holds still,
and the times count from there to the changed and the final picture. Prints one line per
case: "LABEL first-ms... | complete-ms..." (the first run of each case included).
"""
import sys
import time
import zlib

from x11_bench import move, region_bytes


def grab(region):
    return zlib.crc32(region_bytes(region))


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


def one_opening(region, closed, target, settle=0.6, limit=5.0):
    """(first change, complete) in ms after the pointer reached the folder row."""
    t0 = move(*target)
    shots = []
    while True:
        now = time.monotonic()
        shots.append((now, grab(region)))
        if now - t0 > limit:
            break
        # Done once the picture changed and then held still for the settle time.
        changed = [s for s in shots if s[1] != closed]
        if changed and shots[-1][0] - last_change(shots) >= settle:
            break
    first = next((t for t, c in shots if c != closed), None)
    final = shots[-1][1]
    complete = last_change(shots) if final != closed else None
    ms = lambda t: None if t is None else (t - t0) * 1000.0
    return ms(first), ms(complete)


def last_change(shots):
    final = shots[-1][1]
    at = shots[-1][0]
    for t, c in reversed(shots):
        if c != final:
            break
        at = t
    return at


def settled(region, closed, limit=10.0, settle=0.6):
    """Polls until the region has changed from the closed picture and then held still."""
    end, last, since = time.monotonic() + limit, closed, time.monotonic()
    while time.monotonic() < end:
        shot = grab(region)
        if shot != last:
            last, since = shot, time.monotonic()
        elif last != closed and time.monotonic() - since >= settle:
            return last
        time.sleep(0.005)
    return None


def main():
    region = tuple(int(v) for v in sys.argv[1].split(","))
    rest = tuple(int(v) for v in sys.argv[2].split(","))
    runs = int(sys.argv[3])
    cases = []
    for arg in sys.argv[4:]:
        label, points = arg.split(":")
        target, _, sibling = points.partition("@")
        cases.append((label, tuple(int(v) for v in target.split(",")),
                      tuple(int(v) for v in sibling.split(",")) if sibling else None))
    move(*rest)
    time.sleep(0.5)
    closed = grab(region)
    for label, target, sibling in cases:
        firsts, completes = [], []
        for _ in range(runs + 1):  # one more: the first opening of the folder, reported apart
            move(*rest)
            if not wait_picture(region, closed):
                sys.exit(f"{label}: the sub-level did not close")
            time.sleep(0.15)  # let the closing's own frames and timers pass
            before = closed
            if sibling:
                move(*sibling)
                before = settled(region, closed)
                if before is None:
                    sys.exit(f"{label}: the sibling did not open")
            first, complete = one_opening(region, before, target)
            if first is None:
                sys.exit(f"{label}: the sub-level did not appear")
            firsts.append(first)
            completes.append(complete if complete is not None else float("nan"))
        print(label, " ".join(f"{v:.1f}" for v in firsts), "|", " ".join(f"{v:.1f}" for v in completes),
              flush=True)


if __name__ == "__main__":
    main()
