#!/usr/bin/env python3
"""Draws the library icon and writes it as an .ico file:
    scripts/make-icon.py OUT.ico [--png PREVIEW.png]

Two images, 32x32 and 16x16, each a 16-colour (4 bits per pixel) DIB with the standard
16-colour palette, an XOR (colour) bitmap and an AND (transparency) mask. The artwork: a
rounded navy tile with a white "K" whose lower leg ends in a small yellow wrench.
--png also writes an 8x enlarged preview of both images side by side.
"""
import math
import struct
import sys
import zlib

# The standard 16-colour palette, in its usual order.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, GRAY, SILVER, BLUE, YELLOW, WHITE = 0, 4, 8, 7, 12, 11, 15
TRANSPARENT = None


def seg_dist(px, py, ax, ay, bx, by):
    """Distance of point p from the segment a-b."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def in_rounded_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return x0 <= x <= x1 and y0 <= y <= y1 and math.hypot(x - cx, y - cy) <= r


# Shapes in a 32-unit square, y downwards. Each returns True where it covers the point.
def tile(x, y):
    return in_rounded_rect(x, y, 0.5, 0.5, 31.5, 31.5, 6.5)


def tile_inner(x, y):
    return in_rounded_rect(x, y, 1.6, 1.6, 30.4, 30.4, 5.4)


def letter(x, y, w):
    stem = 6.5 <= x <= 6.5 + 2 * w and 6 <= y <= 26
    arm = seg_dist(x, y, 7.5 + w, 17.5, 20.5, 6.5) <= w
    leg = seg_dist(x, y, 11.0, 14.5, 18.0, 21.5) <= w
    return stem or arm or leg


def wrench(x, y, w):
    # Handle along the leg's direction, then a round head with an open jaw facing out.
    hx, hy = 22.5, 24.5                   # head centre
    handle = seg_dist(x, y, 16.5, 18.5, hx, hy) <= w * 0.9
    head = math.hypot(x - hx, y - hy) <= 4.2
    jaw = seg_dist(x, y, hx + 0.6, hy + 0.6, hx + 6.0, hy + 6.0) <= 1.6
    return (handle or head) and not jaw


def draw(size):
    """Returns rows (top to bottom) of palette indices, None for transparent."""
    scale = 32.0 / size
    sub = 4                               # samples per pixel and axis
    w = 1.75 if size >= 32 else 2.0      # stroke half width in 32-units
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            votes = {}
            for sy in range(sub):
                for sx in range(sub):
                    x = (px + (sx + 0.5) / sub) * scale
                    y = (py + (sy + 0.5) / sub) * scale
                    if not tile(x, y):
                        c = TRANSPARENT
                    elif wrench(x, y, w):
                        c = YELLOW
                    elif letter(x, y, w):
                        c = WHITE
                    elif tile_inner(x, y):
                        c = NAVY
                    else:
                        c = BLACK
                    votes[c] = votes.get(c, 0) + 1
            row.append(max(votes.items(), key=lambda kv: (kv[1], kv[0] is not None))[0])
        rows.append(row)
    return rows


def dib(rows):
    """BITMAPINFOHEADER, palette, XOR bitmap and AND mask of one icon image."""
    n = len(rows)
    xor_stride = ((n * 4 + 31) // 32) * 4
    and_stride = ((n + 31) // 32) * 4
    xor = bytearray()
    mask = bytearray()
    for row in reversed(rows):            # bottom-up
        line = bytearray(xor_stride)
        bits = bytearray(and_stride)
        for x, c in enumerate(row):
            index = 0 if c is None else c
            line[x // 2] |= index << (4 if x % 2 == 0 else 0)
            if c is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        xor += line
        mask += bits
    header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    palette = b''.join(struct.pack('BBBB', b, g, r, 0) for r, g, b in PALETTE)
    return header + palette + bytes(xor) + bytes(mask)


def ico(images):
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    data = b''
    for rows in images:
        d = dib(rows)
        n = len(rows)
        out += struct.pack('<BBBBHHII', n % 256, n % 256, 16, 0, 1, 4, len(d), offset)
        offset += len(d)
        data += d
    return out + data


def png(images, path, zoom=8):
    height = max(len(r) for r in images) * zoom
    width = sum(len(r) * zoom for r in images) + zoom * (len(images) + 1)
    back = (230, 230, 230)
    pixels = [[back] * width for _ in range(height)]
    left = zoom
    for rows in images:
        for y, row in enumerate(rows):
            for x, c in enumerate(row):
                if c is None:
                    continue
                for dy in range(zoom):
                    for dx in range(zoom):
                        pixels[y * zoom + dy][left + x * zoom + dx] = PALETTE[c]
        left += len(rows) * zoom + zoom
    raw = b''.join(b'\0' + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))

    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main(argv):
    if len(argv) not in (2, 4) or (len(argv) == 4 and argv[2] != '--png'):
        sys.stderr.write(__doc__)
        return 2
    images = [draw(32), draw(16)]
    with open(argv[1], 'wb') as f:
        f.write(ico(images))
    if len(argv) == 4:
        png(images, argv[3])
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
