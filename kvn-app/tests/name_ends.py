#!/usr/bin/env python3
"""Reads the first level of a menu picture from x11_grab.py: name_ends.py PICTURE

Prints "icon N", the number of magenta pixels in the header (the test's program icon), then
for each row of names below the header "row Y RIGHT TALL": its middle line, the last column
with ink and how many lines the ink of its last two columns spans. A name cut by an ellipsis
ends in a dot, two or three lines tall; a whole name ending in a tall letter ends higher.
"""
import sys

from row_bands import read_rgb

INK = 3 * 110  # darker than this (sum of channels) is text on the light menu


def main():
    width, height, lines = read_rgb(sys.argv[1])

    def pixel(x, y):
        return lines[y][3 * x:3 * x + 3]

    def magenta(x, y):
        r, g, b = pixel(x, y)
        return r > 200 and b > 200 and g < 60

    # The header: the title row with the search button, the icon and the title.
    header_end = min(height, 44)
    print("icon", sum(1 for y in range(header_end) for x in range(min(width, 120)) if magenta(x, y)))

    def ink(x, y):
        return sum(pixel(x, y)) < INK

    # Rows of names: runs of inked lines between the header and the footer, text only (right
    # of the icon column).
    x0, y0, y1 = 34, header_end, height - 30
    rows, gap = [], 99
    for y in range(y0, y1):
        if any(ink(x, y) for x in range(x0, width)):
            if gap >= 4:
                rows.append([y, y])
            rows[-1][1] = y
            gap = 0
        else:
            gap += 1
    for first, last in rows:
        right = max(x for x in range(x0, width) for y in range(first, last + 1) if ink(x, y))
        inked = [y for y in range(first, last + 1) if ink(right, y) or ink(right - 1, y)]
        print("row", (first + last) // 2, right, max(inked) - min(inked) + 1)


if __name__ == "__main__":
    main()
