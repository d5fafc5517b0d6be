#!/usr/bin/env python3
"""Prints the pixels of a rectangle of a PNG as hex lines, one per row, so two pictures of the
same rectangle compare with cmp: png_region.py FILE X Y WIDTH HEIGHT."""
import sys

from png_pixels import read_png

path, x, y, width, height = sys.argv[1], *map(int, sys.argv[2:6])
picture_width, picture_height, rows, channels = read_png(path)
for row in rows[y:min(y + height, picture_height)]:
    print(bytes(row[x * channels:min(x + width, picture_width) * channels]).hex())
