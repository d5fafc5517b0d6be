#!/usr/bin/env python3
"""Every picture a sub-level shows while it opens: opening_pictures.py REGION X0 X1 X,Y [KEPT]

REGION is x,y,w,h on the root window where the sub-level appears. The pointer moves to X,Y
(the folder's row) through XTest; the region is grabbed over and over until, once changed, it
has held one picture for 1 s (20 s at most). For each new picture in the order seen, prints
its rows of text in the columns X0..X1 of the region: runs of lines with a dark pixel there,
closer than 4 lines one row, counted only on the level's light background (not the screen's
black).

KEPT (x,y,w,h inside REGION) is a part of the region that the opening may only change from
the first picture to the last at once: each line then adds whether that part shows the first
picture there ("alt"), the last ("neu") or something else ("anders"), as a picture moved or
filled in between would.
"""
import ctypes
import ctypes.util
import sys
import time

from x11_grab import XImage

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
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]


def grab(display, root, region):
    x, y, w, h = region
    image = x11.XGetImage(display, root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap, 4 bytes a pixel
    if not image:
        sys.exit("no picture of the region")
    picture = image.contents
    data = ctypes.string_at(picture.data, picture.bytes_per_line * picture.height)
    x11.XFree(picture.data)
    x11.XFree(image)
    return data


def rows(data, width, height, x0, x1):
    stride = len(data) // height
    count, gap = 0, 99
    for y in range(height):
        line = data[y * stride:(y + 1) * stride]
        ink = sum(line[4 * x0:4 * x0 + 3]) > 3 * 200 and any(
            line[4 * x] + line[4 * x + 1] + line[4 * x + 2] < 3 * 110 for x in range(x0 + 1, min(x1, width)))
        if ink:
            count += gap >= 4
            gap = 0
        else:
            gap += 1
    return count


def part(data, width, height, box):
    stride = len(data) // height
    x, y, w, h = box
    return b"".join(data[line * stride + 4 * x:line * stride + 4 * (x + w)] for line in range(y, y + h))


def main():
    region = tuple(int(v) for v in sys.argv[1].split(","))
    x0, x1 = int(sys.argv[2]), int(sys.argv[3])
    target = tuple(int(v) for v in sys.argv[4].split(","))
    kept = tuple(int(v) for v in sys.argv[5].split(",")) if len(sys.argv) > 5 else None
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("no display")
    root = x11.XDefaultRootWindow(display)
    seen = [grab(display, root, region)]
    xtst.XTestFakeMotionEvent(display, -1, target[0], target[1], 0)
    x11.XSync(display, 0)
    start = since = time.monotonic()
    # A loaded machine may take long for the first change: the stillness counts after it.
    while time.monotonic() - start < 20 and (len(seen) == 1 or time.monotonic() - since < 1.0):
        shot = grab(display, root, region)
        if shot != seen[-1]:
            seen.append(shot)
            since = time.monotonic()
    ends = [part(seen[i], region[2], region[3], kept) for i in (0, -1)] if kept else []
    for shot in seen[1:]:
        line = str(rows(shot, region[2], region[3], x0, x1))
        if kept:
            now = part(shot, region[2], region[3], kept)
            line += " " + ("alt" if now == ends[0] else "neu" if now == ends[1] else "anders")
        print(line)


if __name__ == "__main__":
    main()
