#!/usr/bin/env python3
"""Prints the size of an 8-bit RGBA or RGB PNG, then the colour of each pixel asked for as x,y
(or, for "others", how many pixels differ from the top left one; for "magenta", how many are
strongly magenta; for "common:Y", the most frequent colour from line Y down; for "near:rrggbb",
how many pixels lie within 6 steps of that colour in every channel)."""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, colour, interlace) in ((8, 6, 0), (8, 2, 0)), "not 8-bit RGBA or RGB, non-interlaced"
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, rows, channels


def main():
    width, height, rows, n = read_png(sys.argv[1])
    print(f"{width}x{height}")
    for point in sys.argv[2:]:
        if point == "others":  # pixels unlike the top left one
            first = bytes(rows[0][0:n])
            print(sum(1 for row in rows for i in range(0, len(row), n) if bytes(row[i:i + n]) != first))
            continue
        if point == "magenta":
            print(sum(1 for row in rows for i in range(0, len(row), n)
                      if row[i] > 230 and row[i + 2] > 230 and row[i + 1] < 30))
            continue
        if point.startswith("common:"):
            counts = {}
            for row in rows[int(point[7:]):]:
                for i in range(0, len(row), n):
                    key = bytes(row[i:i + 3])
                    counts[key] = counts.get(key, 0) + 1
            print(max(counts, key=counts.get).hex() if counts else "-")
            continue
        if point.startswith("near:"):
            want = bytes.fromhex(point[5:])
            print(sum(1 for row in rows for i in range(0, len(row), n)
                      if all(abs(row[i + c] - want[c]) <= 6 for c in range(3))))
            continue
        x, y = map(int, point.split(","))
        print("".join("%02x" % v for v in rows[y][x * n:x * n + n]))


if __name__ == "__main__":
    main()
