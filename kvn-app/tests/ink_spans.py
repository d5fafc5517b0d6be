#!/usr/bin/env python3
"""The words of one line of text inside a rectangle of a picture from x11_grab.py, left to right:

    ink_spans.py PICTURE X Y WIDTH HEIGHT [GAP]

A pixel is ink when it differs from the rectangle's most common colour (its background) by
more than 60 in the sum of its channels. Prints "LEFT RIGHT" (picture columns) for each run
of inked columns; runs apart by fewer than GAP blank columns (4 when not given: the gaps
between letters, not a space) are one.
"""
import sys
from collections import Counter

from png_pixels import read_png


def main():
    path, x, y, width, height = sys.argv[1], *map(int, sys.argv[2:6])
    gap_limit = int(sys.argv[6]) if len(sys.argv) > 6 else 4
    picture_width, picture_height, rows, channels = read_png(path)
    x0, x1 = max(0, x), min(picture_width, x + width)
    lines = [rows[line] for line in range(max(0, y), min(picture_height, y + height))]
    pixels = [tuple(line[c * channels:c * channels + 3]) for line in lines for c in range(x0, x1)]
    if not pixels:
        return
    background = Counter(pixels).most_common(1)[0][0]

    def inked(c):
        return any(sum(abs(line[c * channels + k] - background[k]) for k in range(3)) > 60 for line in lines)

    spans = []
    for c in range(x0, x1):
        if not inked(c):
            continue
        if spans and c - spans[-1][1] - 1 < gap_limit:
            spans[-1][1] = c
        else:
            spans.append([c, c])
    for left, right in spans:
        print(left, right)


if __name__ == "__main__":
    main()
