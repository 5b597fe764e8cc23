#!/usr/bin/env python3
"""Draws the game's application icon (a rocket with its flame on a sky tile) at the sizes the
desktop asks for and writes packaging/icons/<size>/booster.png, and the web page's icons into
src/platform/web/icons/: the tile at 192 and 512 pixels for the web app manifest, the same
picture filling the whole square ("maskable": a phone cuts its own shape out of it, so the rocket
sits inside the middle circle of 80 %) at 192 and 512, the touch icon (180, the full square, as
the phone rounds it) and favicon.ico (16, 32 and 48). Standard library only.
Run from the repository root:  python3 tools/package/make_icons.py
"""
import math
import os
import struct
import sys
import zlib

SIZES = [16, 24, 32, 48, 64, 128, 256, 512]
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(ROOT, "packaging", "icons")
WEB_OUT = os.path.join(ROOT, "src", "platform", "web", "icons")
MASKABLE_SAFE = 0.8  # the share of the square a maskable icon's picture keeps to
SAMPLES = 4  # per axis, for smooth edges


def inside_round_rect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def inside_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def inside_ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def colour_at(x, y, full=False):
    """x, y in 0..1 from the top-left corner; returns (r, g, b, a) in 0..1 or None. `full`: the
    sky fills the whole square and the picture shrinks into its middle (a maskable icon)."""
    if full:
        x = 0.5 + (x - 0.5) / MASKABLE_SAFE
        y = 0.5 + (y - 0.5) / MASKABLE_SAFE
    elif not inside_round_rect(x, y, 0.02, 0.02, 0.98, 0.98, 0.2):
        return None
    # The rocket, tilted a little: work in coordinates turned by -30 degrees around the centre.
    a = math.radians(-30)
    u = (x - 0.5) * math.cos(a) - (y - 0.5) * math.sin(a) + 0.5
    v = (x - 0.5) * math.sin(a) + (y - 0.5) * math.cos(a) + 0.5
    if inside_triangle(u, v, (0.43, 0.74), (0.57, 0.74), (0.5, 0.95)):
        return (1.0, 0.86, 0.3, 1) if inside_triangle(u, v, (0.46, 0.74), (0.54, 0.74), (0.5, 0.86)) else (1.0, 0.5, 0.1, 1)
    if inside_ellipse(u, v, 0.5, 0.43, 0.05, 0.05):
        return (0.45, 0.82, 1.0, 1)
    if inside_ellipse(u, v, 0.5, 0.24, 0.09, 0.2) and v < 0.24:
        return (0.92, 0.2, 0.2, 1)
    if inside_round_rect(u, v, 0.41, 0.18, 0.59, 0.74, 0.06):
        return (0.96, 0.96, 0.98, 1)
    if inside_triangle(u, v, (0.41, 0.5), (0.41, 0.74), (0.29, 0.76)) or \
            inside_triangle(u, v, (0.59, 0.5), (0.59, 0.74), (0.71, 0.76)):
        return (0.92, 0.2, 0.2, 1)
    # Sky: darker at the top, a cloud low on the left.
    if inside_ellipse(x, y, 0.25, 0.8, 0.17, 0.07) or inside_ellipse(x, y, 0.33, 0.75, 0.1, 0.07):
        return (1, 1, 1, 0.95)
    t = y
    return (0.2 + 0.45 * t, 0.42 + 0.42 * t, 0.9 + 0.08 * t, 1)


def render(size, full=False):
    rows = []
    n = SAMPLES * SAMPLES
    for py in range(size):
        row = bytearray([0])  # filter: none
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size, full)
                    if c:
                        acc[0] += c[0] * c[3]
                        acc[1] += c[1] * c[3]
                        acc[2] += c[2] * c[3]
                        acc[3] += c[3]
            alpha = acc[3] / n
            if alpha > 0:
                rgb = [min(255, int(round(acc[i] / acc[3] * 255))) for i in range(3)]
            else:
                rgb = [0, 0, 0]
            row += bytes(rgb + [int(round(alpha * 255))])
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) +
            chunk(b"IEND", b""))


def ico(pngs):
    """An ICO file holding PNG pictures: {size: png bytes}."""
    header = struct.pack("<HHH", 0, 1, len(pngs))
    entries, data = b"", b""
    offset = 6 + 16 * len(pngs)
    for size, image in sorted(pngs.items()):
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset + len(data))
        data += image
    return header + entries + data


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    for size in SIZES:
        write(os.path.join(OUT, "%dx%d" % (size, size), "booster.png"), png(size, render(size)))
    for size in (192, 512):
        write(os.path.join(WEB_OUT, "icon-%d.png" % size), png(size, render(size)))
        write(os.path.join(WEB_OUT, "maskable-%d.png" % size), png(size, render(size, True)))
    write(os.path.join(WEB_OUT, "apple-touch-icon.png"), png(180, render(180, True)))
    write(os.path.join(WEB_OUT, "favicon.ico"), ico({s: png(s, render(s)) for s in (16, 32, 48)}))
    print("icons written", file=sys.stderr)


if __name__ == "__main__":
    main()
