#!/usr/bin/env python3
"""Draws the application's brand icons into ui/public/brand/ and the desktop icons (the hicolor
theme's sizes and a scalable one) into host/data/icons/.

The mark is a warm rounded tile with a rising sun over a journal line. Everything is drawn with
signed distances and supersampling, so the script needs nothing beyond Python's standard library.
Run it again after changing the mark; its output is committed.
"""
import math
import struct
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "ui" / "public" / "brand"
HICOLOR = ROOT / "host" / "data" / "icons" / "hicolor"
ICON_NAME = "app.wenlo.journal"
# The sizes desktops look up in the hicolor theme (menus, docks, window lists, the app grid).
HICOLOR_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)

TILE = (201, 106, 67)
SUN = (251, 236, 210)
LINE = (251, 236, 210)
INK = (66, 52, 40)

# The mark's geometry in unit coordinates (-1..1, y downwards), shared by the raster and the
# scalable drawing: the tile, the sun (a half disc standing on the horizon) and the two lines.
TILE_HALF, TILE_CORNER = 0.94, 0.3
SUN_CENTRE_Y, SUN_RADIUS = 0.18, 0.42
LINES = ((-0.55, 0.32, 0.55, 0.32, 0.065), (-0.32, 0.55, 0.32, 0.55, 0.05))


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


def mark_layers():
    """Layers in unit coordinates (-1..1), painted in order: (distance function, colour)."""
    return [
        (lambda x, y: rounded_box(x, y, TILE_HALF, TILE_CORNER), TILE),
        (lambda x, y: max(circle(x, y, 0, SUN_CENTRE_Y, SUN_RADIUS), y - SUN_CENTRE_Y), SUN),
    ] + [(lambda x, y, line=line: segment(x, y, *line), LINE) for line in LINES]


def mark_svg(size=512):
    """The same mark as a scalable drawing on a size x size canvas."""
    def at(u):
        return round((u + 1) * size / 2, 2)

    def hex_colour(colour):
        return "#%02x%02x%02x" % colour

    tile_start, tile_size = at(-TILE_HALF), round(TILE_HALF * size, 2)
    corner = round(TILE_CORNER * size / 2, 2)
    radius = round(SUN_RADIUS * size / 2, 2)
    parts = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}">',
        f'  <rect x="{tile_start}" y="{tile_start}" width="{tile_size}" height="{tile_size}" rx="{corner}" fill="{hex_colour(TILE)}"/>',
        f'  <path d="M{at(-SUN_RADIUS)} {at(SUN_CENTRE_Y)}A{radius} {radius} 0 0 1 {at(SUN_RADIUS)} {at(SUN_CENTRE_Y)}Z" fill="{hex_colour(SUN)}"/>',
    ]
    for ax, ay, bx, by, r in LINES:
        parts.append(
            f'  <path d="M{at(ax)} {at(ay)}H{at(bx)}" stroke="{hex_colour(LINE)}" '
            f'stroke-width="{round(r * size, 2)}" stroke-linecap="round"/>'
        )
    return "\n".join(parts + ["</svg>", ""])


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
    mark = mark_layers()
    icons = {size: render(size, mark, samples=2 if size >= 512 else 4) for size in HICOLOR_SIZES}
    for size, data in icons.items():
        folder = HICOLOR / f"{size}x{size}" / "apps"
        folder.mkdir(parents=True, exist_ok=True)
        (folder / f"{ICON_NAME}.png").write_bytes(data)
    scalable = HICOLOR / "scalable" / "apps"
    scalable.mkdir(parents=True, exist_ok=True)
    (scalable / f"{ICON_NAME}.svg").write_text(mark_svg())

    files = {
        "icon-16.png": icons[16],
        "icon-32.png": icons[32],
        "icon-192.png": render(192, mark),
        "icon-512.png": icons[512],
        "icon-maskable-512.png": render(512, [(lambda x, y: -1.0, TILE)] + mark[1:], scale=0.8, samples=2),
        "apple-touch-icon.png": render(180, [(lambda x, y: -1.0, TILE)] + mark[1:]),
        "app-icon.png": icons[256],
        "character.png": render(256, character_layers()),
    }
    for name, data in files.items():
        (OUT / name).write_bytes(data)
    (OUT / "favicon.ico").write_bytes(ico([(16, files["icon-16.png"]), (32, files["icon-32.png"])]))
    (OUT / "stamp.svg").write_text(STAMP_SVG)


if __name__ == "__main__":
    main()
