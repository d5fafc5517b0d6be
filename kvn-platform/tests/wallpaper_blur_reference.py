#!/usr/bin/env python3
"""Checks the stage's blurred wallpaper against a box blur of its own made with numpy.

Arguments: the sharp picture and the blurred one as raw RGBA bytes, their width and height,
the stage box (width, height in physical pixels), the window's scale and the reference width.
The picture must hold the box's aspect within 153,600 pixels; the blur is three rounds of a
horizontal and a vertical box pass of radius max(1, round(width × 10 × scale ÷ reference)),
each pass the mean of 2r + 1 values with the line's ends repeated, rounded to the nearest
unit. Prints the largest difference per channel and exits 1 when it is more than one unit.
"""
import math
import sys

import numpy as np


def round_half_away(value):
    return math.floor(value + 0.5) if value >= 0 else -math.floor(-value + 0.5)


def box_pass(picture, radius, axis):
    pad = [(0, 0)] * picture.ndim
    pad[axis] = (radius, radius)
    padded = np.pad(picture.astype(np.int64), pad, mode="edge")
    sums = np.cumsum(padded, axis=axis)
    zero_shape = list(sums.shape)
    zero_shape[axis] = 1
    sums = np.concatenate([np.zeros(zero_shape, dtype=np.int64), sums], axis=axis)
    span = 2 * radius + 1
    count = picture.shape[axis]
    upper = np.take(sums, np.arange(span, span + count), axis=axis)
    lower = np.take(sums, np.arange(0, count), axis=axis)
    return ((upper - lower + radius) // span).astype(np.uint8)


def main():
    sharp_file, blurred_file = sys.argv[1], sys.argv[2]
    width, height, box_width, box_height = (int(v) for v in sys.argv[3:7])
    scale, reference = float(sys.argv[7]), int(sys.argv[8])

    shrink = min(1.0, math.sqrt(153600 / (box_width * box_height)))
    expected = (max(1, int(box_width * shrink)), max(1, int(box_height * shrink)))
    if (width, height) != expected or width * height > 153600 * 1.01:
        print(f"size {width}x{height}, expected {expected[0]}x{expected[1]}")
        return 1

    sharp = np.fromfile(sharp_file, dtype=np.uint8).reshape(height, width, 4)
    blurred = np.fromfile(blurred_file, dtype=np.uint8).reshape(height, width, 4)
    radius = max(1, round_half_away(width * 10 * scale / max(reference, 1)))
    picture = sharp
    for _ in range(3):
        picture = box_pass(picture, radius, axis=1)
        picture = box_pass(picture, radius, axis=0)
    difference = int(np.abs(picture.astype(np.int16) - blurred.astype(np.int16)).max())
    print(f"radius {radius}, largest difference {difference}")
    return 0 if difference <= 1 else 1


if __name__ == "__main__":
    sys.exit(main())
