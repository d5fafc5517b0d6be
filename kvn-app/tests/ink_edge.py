#!/usr/bin/env python3
"""The first glyph's ink at one end of a line of text, in a picture from x11_grab.py:

    ink_edge.py PICTURE X Y WIDTH HEIGHT left|right

Prints "COLUMN TOP BOTTOM": the outermost inked column of the rectangle on that side, and the
first and last line with ink in it and the column next to it. Ink as in ink_spans.py: a pixel
more than 60 (sum of channels) from the rectangle's most common colour. A tall stem ("K")
spans most of the line; a slash ("/") only its foot. Prints nothing without ink.
"""
import sys
from collections import Counter

from png_pixels import read_png


def main():
    path, x, y, width, height, side = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
    picture_width, picture_height, rows, channels = read_png(path)
    x0, x1 = max(0, x), min(picture_width, x + width)
    lines = list(range(max(0, y), min(picture_height, y + height)))
    pixels = [tuple(rows[l][c * channels:c * channels + 3]) for l in lines for c in range(x0, x1)]
    if not pixels:
        return
    background = Counter(pixels).most_common(1)[0][0]

    def inked(c, l):
        return sum(abs(rows[l][c * channels + k] - background[k]) for k in range(3)) > 60

    columns = range(x0, x1) if side == "left" else range(x1 - 1, x0 - 1, -1)
    for c in columns:
        if any(inked(c, l) for l in lines):
            step = 1 if side == "left" else -1
            near = [c, c + step] if x0 <= c + step < x1 else [c]
            hit = [l for l in lines if any(inked(n, l) for n in near)]
            print(c, hit[0], hit[-1])
            return


if __name__ == "__main__":
    main()
