#!/usr/bin/env python3
"""Reads a level's title from a menu picture of x11_grab.py: title_end.py PICTURE X0 X1

Looks at the columns X0 to X1 (between the header's search button and its buttons) and prints
"title LEFT RIGHT TALL" for the topmost band of ink there, the header's title: its first and
last column with ink and how many lines the ink of its last two columns spans. A title cut by
an ellipsis ends in a dot, two or three lines tall; a whole one ends in a letter or a bracket.
Prints nothing when the columns hold no ink.
"""
import sys

from row_bands import read_rgb

INK = 3 * 110  # darker than this (sum of channels) is text on the light menu


def main():
    path, x0, x1 = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    width, height, lines = read_rgb(path)
    x0, x1 = max(x0, 0), min(x1, width)

    def ink(x, y):
        return sum(lines[y][3 * x:3 * x + 3]) < INK

    band = []
    for y in range(height):
        if any(ink(x, y) for x in range(x0, x1)):
            band.append(y)
        elif band:
            break
    if not band:
        return
    columns = [x for x in range(x0, x1) if any(ink(x, y) for y in band)]
    right = columns[-1]
    inked = [y for y in band if ink(right, y) or ink(right - 1, y)]
    print("title", columns[0], right, max(inked) - min(inked) + 1)


if __name__ == "__main__":
    main()
