#!/usr/bin/env python3
"""Whether a line of warning-red text in a picture stands clear of other text:
notice_clear_of_ink.py PICTURE X0. Looks right of x X0 for the pixels of a strong red; prints
their box "x y width height", then the number of pixels of neutral (grey or black) ink inside
that box, which another text drawn over the red one leaves there. Exit status 1 without red.
"""
import sys

from png_pixels import read_png


def main():
    path, x0 = sys.argv[1], int(sys.argv[2])
    width, height, rows, channels = read_png(path)

    def pixel(x, y):
        i = x * channels
        return rows[y][i], rows[y][i + 1], rows[y][i + 2]

    red = [(x, y) for y in range(height) for x in range(x0, width)
           if (lambda r, g, b: r > g + 70 and r > b + 70)(*pixel(x, y))]
    if not red:
        print("no red")
        return 1
    left, right = min(x for x, _ in red), max(x for x, _ in red)
    top, bottom = min(y for _, y in red), max(y for _, y in red)
    grey = 0
    for y in range(top, bottom + 1):
        line = [pixel(x, y) for x in range(left, right + 1)]
        common = max(set(line), key=line.count)
        for r, g, b in line:
            neutral = max(r, g, b) - min(r, g, b) < 20
            if neutral and abs(r - common[0]) + abs(g - common[1]) + abs(b - common[2]) > 90:
                grey += 1
    print(left, top, right - left + 1, bottom - top + 1)
    print(grey)
    return 0


sys.exit(main())
