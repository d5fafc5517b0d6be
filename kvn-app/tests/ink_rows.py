#!/usr/bin/env python3
"""The lines of text inside a rectangle of a picture from x11_grab.py, whatever its colours:

    ink_rows.py PICTURE X Y WIDTH HEIGHT

A pixel is ink when it differs from the rectangle's most common colour (its background) by
more than 60 in the sum of its channels. Prints the number of runs of inked pixel lines (runs
apart by fewer than 2 blank lines are one), then the height from the first inked line to the
last.
"""
import sys
from collections import Counter

from png_pixels import read_png


def main():
    path, x, y, width, height = sys.argv[1], *map(int, sys.argv[2:6])
    picture_width, picture_height, rows, channels = read_png(path)
    x0, x1 = max(0, x), min(picture_width, x + width)
    lines = [rows[line] for line in range(max(0, y), min(picture_height, y + height))]
    pixels = [tuple(line[c * channels:c * channels + 3]) for line in lines for c in range(x0, x1)]
    if not pixels:
        print(0, 0)
        return
    background = Counter(pixels).most_common(1)[0][0]

    def inked(line):
        for c in range(x0, x1):
            if sum(abs(line[c * channels + k] - background[k]) for k in range(3)) > 60:
                return True
        return False

    marks = [inked(line) for line in lines]
    runs, gap = 0, 99
    for mark in marks:
        if mark:
            if gap >= 2:
                runs += 1
            gap = 0
        else:
            gap += 1
    inked_lines = [n for n, mark in enumerate(marks) if mark]
    print(runs, inked_lines[-1] - inked_lines[0] + 1 if inked_lines else 0)


if __name__ == "__main__":
    main()
