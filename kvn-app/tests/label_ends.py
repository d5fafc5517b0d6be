#!/usr/bin/env python3
"""Reads the labels of a popup menu from a picture of x11_grab.py:

    label_ends.py PICTURE X0 X1 Y0 Y1

Looks at the columns X0 to X1 of the lines Y0 to Y1 (inside the popup's border) and prints
"label TOP LEFT RIGHT TALL" for each band of ink from top to bottom (a label's line): its
first inked line, its first and last column with ink and how many lines the ink of its last
two columns spans. A label cut by an ellipsis ends in a dot, two or three lines tall; a whole
one ends in a letter.
"""
import sys

from row_bands import read_rgb

INK = 3 * 110  # darker than this (sum of channels) is text on the light menu


def main():
    path, x0, x1, y0, y1 = sys.argv[1], *map(int, sys.argv[2:6])
    width, height, lines = read_rgb(path)
    x0, x1, y0, y1 = max(x0, 0), min(x1, width), max(y0, 0), min(y1, height)

    def ink(x, y):
        return sum(lines[y][3 * x:3 * x + 3]) < INK

    # Lines closer than 4 apart are one label's (an umlaut's dots stand apart from their letter).
    bands = []
    for y in range(y0, y1):
        if not any(ink(x, y) for x in range(x0, x1)):
            continue
        if bands and y - bands[-1][-1] < 4:
            bands[-1].append(y)
        else:
            bands.append([y])
    for band in bands:
        columns = [x for x in range(x0, x1) if any(ink(x, y) for y in band)]
        right = columns[-1]
        inked = [y for y in band if ink(right, y) or ink(right - 1, y)]
        print("label", band[0], columns[0], right, max(inked) - min(inked) + 1)


if __name__ == "__main__":
    main()
