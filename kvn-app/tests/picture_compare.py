#!/usr/bin/env python3
"""Compares a window picture that x11_grab.py wrote with its committed reference, as the markup
tests compare theirs: a channel may differ by 40, at most 0.4 % of the pixels by more.
    picture_compare.py GRAB.png REFERENCE.png [--ignore X,Y,W,H ...]
Pixels inside an ignored rectangle (a temporary path, say) do not count. With KVN_UPDATE_PICTURES=1 the grab becomes the reference. Exit status 1 and the difference
on a mismatch."""
import os
import shutil
import sys

from row_bands import read_rgb


def main():
    grab, reference = sys.argv[1], sys.argv[2]
    ignored = [tuple(map(int, sys.argv[i + 1].split(","))) for i in range(3, len(sys.argv) - 1)
               if sys.argv[i] == "--ignore"]
    counted = lambda x, y: not any(ix <= x < ix + iw and iy <= y < iy + ih for ix, iy, iw, ih in ignored)
    if os.environ.get("KVN_UPDATE_PICTURES") == "1":
        shutil.copyfile(grab, reference)
        return 0
    if not os.path.exists(reference):
        print(f"no reference {reference}")
        return 1
    w, h, actual = read_rgb(grab)
    rw, rh, expected = read_rgb(reference)
    if (w, h) != (rw, rh):
        print(f"size {w}x{h}, reference {rw}x{rh}")
        return 1
    bad = sum(1 for y, (a, r) in enumerate(zip(actual, expected)) for x in range(0, w * 3, 3)
              if max(abs(a[x + i] - r[x + i]) for i in range(3)) > 40 and counted(x // 3, y))
    if bad > int(0.004 * w * h):
        print(f"{bad} pixels differ ({int(0.004 * w * h)} allowed)")
        return 1
    return 0


sys.exit(main())
