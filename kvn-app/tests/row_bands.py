#!/usr/bin/env python3
"""Counts the rows of text in a column of a window picture from x11_grab.py.

    row_bands.py PICTURE X0 X1 Y0 Y1

A row is a run of pixel lines in which some pixel between X0 and X1 is dark (text on the
light menu), but not every one; runs closer than 4 lines are one row. Prints the count, then
the middle line of each row.
"""
import struct
import sys
import zlib


def read_rgb(path):
    data = open(path, "rb").read()
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3 + 1  # x11_grab writes every line unfiltered
    return width, height, [raw[y * stride + 1:(y + 1) * stride] for y in range(height)]


def main():
    path, x0, x1, y0, y1 = sys.argv[1], *map(int, sys.argv[2:6])
    width, height, lines = read_rgb(path)
    inked = []
    for y in range(max(0, y0), min(height, y1)):
        line = lines[y]
        dark = [sum(line[3 * x:3 * x + 3]) < 3 * 110 for x in range(max(0, x0), min(width, x1))]
        # A line dark from end to end is no text: what a window's grab gives where its shape
        # leaves the desktop showing.
        inked.append(any(dark) and not all(dark))
    rows, gap = [], 99
    for y, ink in enumerate(inked, start=max(0, y0)):
        if ink:
            if gap >= 4:
                rows.append([y, y])
            rows[-1][1] = y
            gap = 0
        else:
            gap += 1
    print(len(rows))
    for first, last in rows:
        print((first + last) // 2)


if __name__ == "__main__":
    main()
