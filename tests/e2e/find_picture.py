#!/usr/bin/env python3
"""Finds the game's picture in a screenshot by what the game draws, wherever a window system put it.

usage: find_picture.py SCREEN.ppm PICTURE.ppm SCALE

PICTURE is the frame the game draws (1000 x 600); SCREEN a screenshot of a whole screen. The frame
must be on the screen at SCALE, each of its pixels a SCALE x SCALE block of its colour, but for a
few pixels that something else (a pointer) may cover. Whatever lies around it, a title bar, a
shadow, a pointer or a panel, plays no part. Prints where it is; otherwise exits 1 with one line
saying what was seen instead.
"""
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit(f"{path}: not an 8-bit binary PPM picture")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at + 1:]
    row = width * 3
    return width, height, [pixels[y * row:(y + 1) * row] for y in range(height)]


def widened(row, k):
    return b"".join(row[i:i + 3] * k for i in range(0, len(row), 3))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.split("\n\n")[1])
    screen_w, screen_h, screen = read_ppm(sys.argv[1])
    w, h, picture = read_ppm(sys.argv[2])
    k = int(sys.argv[3])
    rows = [widened(row, k) for row in picture]
    # Rows a tenth of the picture apart: a pointer covers a few of them at most.
    candidates = {}
    for j in range(0, h, h // 10):
        for y in range(k * j, screen_h):
            x = screen[y].find(rows[j])
            while x >= 0:
                if x % 3 == 0:
                    candidates[(x // 3, y - k * j)] = True
                x = screen[y].find(rows[j], x + 1)
    # The rows that differ, at each place; the picture repeats its tiles, so a row is found at
    # several places, one of them right.
    best = None
    for x, y in candidates:
        if x + k * w > screen_w or y < 0 or y + k * h > screen_h:
            continue
        differ = [(k * j + i, j) for j in range(h) for i in range(k)
                  if screen[y + k * j + i][3 * x:3 * (x + k * w)] != rows[j]]
        if best is None or len(differ) < len(best[0]):
            best = (differ, x, y)
    if best is not None:
        rows_differ, x, y = best
        differ = 0
        for at, j in rows_differ:
            seen = screen[y + at][3 * x:3 * (x + k * w)]
            differ += sum(seen[p:p + 3] != rows[j][p:p + 3] for p in range(0, len(seen), 3))
        best = differ, x, y
    if best is None:
        lit = sum(1 for row in screen for i in range(0, len(row), 3) if sum(row[i:i + 3]) > 30)
        sys.exit(f"the game's {w} x {h} picture is nowhere on the screen at scale {k} "
                 f"({lit} of {screen_w * screen_h} pixels are not black)")
    differ, x, y = best
    # A pointer may lie over a few hundred pixels of it; a picture blurred larger, or another
    # frame, differs in thousands.
    if differ > 400 * k * k:
        sys.exit(f"only part of the game's picture is on the screen at {x}, {y}: "
                 f"{differ} of its {k * w * k * h} pixels differ from the frame the game draws")
    print(f"the game's picture, {k * w} x {k * h}, sharp, at {x}, {y} of the screen"
          + (f" ({differ} pixels covered)" if differ else ""))

main()
