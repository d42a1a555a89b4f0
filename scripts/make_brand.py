#!/usr/bin/env python3
"""Draws the application's brand icons into ui/public/brand/.

The mark is a warm rounded tile with a rising sun over a journal line. Everything is drawn with
signed distances and supersampling, so the script needs nothing beyond Python's standard library.
Run it again after changing the mark; its output is committed.
"""
import math
import struct
import zlib
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "ui" / "public" / "brand"

TILE = (201, 106, 67)
SUN = (251, 236, 210)
LINE = (251, 236, 210)
INK = (66, 52, 40)


def rounded_box(x, y, half, radius):
    qx, qy = abs(x) - half + radius, abs(y) - half + radius
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - radius


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def segment(x, y, ax, ay, bx, by, r):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t) - r


def mark_layers(tile_half, corner):
    """Layers in unit coordinates (-1..1), painted in order: (distance function, colour)."""
    return [
        (lambda x, y: rounded_box(x, y, tile_half, corner), TILE),
        (lambda x, y: max(circle(x, y, 0, 0.18, 0.42), y - 0.18), SUN),
        (lambda x, y: segment(x, y, -0.55, 0.32, 0.55, 0.32, 0.065), LINE),
        (lambda x, y: segment(x, y, -0.32, 0.55, 0.32, 0.55, 0.05), LINE),
    ]


def character_layers():
    """A small round companion: the sun with a face."""
    return [
        (lambda x, y: circle(x, y, 0, 0, 0.9), SUN),
        (lambda x, y: circle(x, y, -0.3, -0.12, 0.09), INK),
        (lambda x, y: circle(x, y, 0.3, -0.12, 0.09), INK),
        (lambda x, y: max(abs(circle(x, y, 0, 0.12, 0.3)) - 0.05, 0.12 - y), INK),
        (lambda x, y: circle(x, y, -0.55, 0.22, 0.11), TILE),
        (lambda x, y: circle(x, y, 0.55, 0.22, 0.11), TILE),
    ]


def render(size, layers, scale=1.0, samples=4):
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(samples):
                for sx in range(samples):
                    x = ((px + (sx + 0.5) / samples) / size * 2 - 1) / scale
                    y = ((py + (sy + 0.5) / samples) / size * 2 - 1) / scale
                    colour, alpha = (0, 0, 0), 0.0
                    for distance, layer_colour in layers:
                        if distance(x, y) <= 0:
                            colour, alpha = layer_colour, 1.0
                    r, g, b, a = r + colour[0] * alpha, g + colour[1] * alpha, b + colour[2] * alpha, a + alpha
            n = samples * samples
            if a > 0:
                row += bytes([round(r / a), round(g / a), round(b / a), round(a / n * 255)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return png(size, b"".join(rows))


def png(size, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ico(images):
    """An ICO file holding PNG images, as every current platform reads them."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    return header + entries + blobs


STAMP_SVG = """<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64" role="img" aria-label="Wenlo Journal">
  <rect x="2" y="2" width="60" height="60" rx="16" fill="#c96a43"/>
  <path d="M18.6 37.8a13.4 13.4 0 0 1 26.8 0z" fill="#fbecd2"/>
  <path d="M14.4 42.2h35.2M21.8 49.6h20.4" stroke="#fbecd2" stroke-width="4" stroke-linecap="round"/>
</svg>
"""


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    mark = mark_layers(0.94, 0.3)
    files = {
        "icon-16.png": render(16, mark),
        "icon-32.png": render(32, mark),
        "icon-192.png": render(192, mark),
        "icon-512.png": render(512, mark, samples=2),
        "icon-maskable-512.png": render(512, [(lambda x, y: -1.0, TILE)] + mark[1:], scale=0.8, samples=2),
        "apple-touch-icon.png": render(180, [(lambda x, y: -1.0, TILE)] + mark[1:]),
        "app-icon.png": render(256, mark),
        "character.png": render(256, character_layers()),
    }
    for name, data in files.items():
        (OUT / name).write_bytes(data)
    (OUT / "favicon.ico").write_bytes(ico([(16, files["icon-16.png"]), (32, files["icon-32.png"])]))
    (OUT / "stamp.svg").write_text(STAMP_SVG)


if __name__ == "__main__":
    main()
