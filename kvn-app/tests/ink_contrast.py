#!/usr/bin/env python3
"""How far the text inside a rectangle of a picture from x11_grab.py stands out of its background:

    ink_contrast.py PICTURE X Y WIDTH HEIGHT [ratio]

Prints the largest difference, in the sum of the three channels (0..765), between a pixel of the
rectangle and its most common colour (its background). Black on white gives 765; text of
nearly the background's shade, unreadable, a small number. With "ratio", prints instead the
contrast ratio of that pixel against the background as readers of text measure it (1 to 21,
two decimals; 4.5 is the least that plain text should reach).
"""
import sys
from collections import Counter

from png_pixels import read_png


def luminance(pixel):
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    red, green, blue = (linear(c) for c in pixel)
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def main():
    path, x, y, width, height = sys.argv[1], *map(int, sys.argv[2:6])
    picture_width, picture_height, rows, channels = read_png(path)
    x0, x1 = max(0, x), min(picture_width, x + width)
    y0, y1 = max(0, y), min(picture_height, y + height)
    pixels = [bytes(rows[row][column * channels:column * channels + 3])
              for row in range(y0, y1) for column in range(x0, x1)]
    if not pixels:
        sys.exit(1)
    background = Counter(pixels).most_common(1)[0][0]
    ink = max(pixels, key=lambda pixel: sum(abs(a - b) for a, b in zip(pixel, background)))
    if sys.argv[6:7] == ["ratio"]:
        lighter, darker = sorted((luminance(ink), luminance(background)), reverse=True)
        print("%.2f" % ((lighter + 0.05) / (darker + 0.05)))
    else:
        print(sum(abs(a - b) for a, b in zip(ink, background)))


if __name__ == "__main__":
    main()
