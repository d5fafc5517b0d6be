#!/usr/bin/env python3
"""Reads a level's title from a menu picture of x11_grab.py: title_end.py PICTURE X0 X1 [Y0 [INK]]

Looks at the columns X0 to X1 (between the header's search button and its buttons), from the
line Y0 down (0 when not given), for pixels whose channels sum to less than INK (330 when not
given: the title's dark text; the lighter grey of a status line needs more), and prints
"title LEFT RIGHT TALL" for the topmost band of ink there, the header's title: its first and
last column with ink and how many lines the ink of its last two columns spans. A title cut by
an ellipsis ends in a dot, two or three lines tall; a whole one ends in a letter or a bracket.
Prints nothing when the columns hold no ink.
"""
import sys

from row_bands import read_rgb

INK = 3 * 110  # darker than this (sum of channels) is the title's text on the light menu


def main():
    path, x0, x1 = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    y0 = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    limit = int(sys.argv[5]) if len(sys.argv) > 5 else INK
    width, height, lines = read_rgb(path)
    x0, x1 = max(x0, 0), min(x1, width)

    def ink(x, y):
        return sum(lines[y][3 * x:3 * x + 3]) < limit

    band = []
    for y in range(max(y0, 0), height):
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
