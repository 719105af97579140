#!/usr/bin/env python3
"""Draws every picture of the game and synthesizes its two sound effects.

    python3 tools/make_art.py [--data DIR] [--icons DIR] [--sheet PNG]

Writes, under DIR (default: data/ beside this tool's folder):
    pic/ball1.bmp, pic/W1.bmp .. pic/W10.bmp, pic/E1.bmp .. pic/E7.bmp,
    pic/checkpoint.bmp, pic/checkpoint-touched.bmp
                          the full game's checkpoint post, unmarked and marked
    pic/hint-sign.bmp     the full game's hint sign
    Menu.bmp              24-bit uncompressed BMP; pure black is transparent
    pic/tiles/SET/W1.bmp .. W10.bmp, pic/backdrops/NAME.bmp
                          the stages' looks, drawn by looks_art.py
    wave/jump.wav, spring, heal, checkpoint, clear, fall, move, choose
                          the full game's further effects, from looks_art.py
    wave/S0.wav, S1.wav   16-bit PCM mono 22050 Hz

and the program's icon, for desktops' menus and the window, under the
--icons DIR (default: desktop/icons/):
    NxN/apps/APP_ID.png   RGBA PNG, N = 16, 24, 32, 48, 64, 128, 256

With --sheet it also writes a contact sheet PNG: every picture at 1x and
3x on the sky colour, and a small scene of tiles, to look at the results.

Standard library only, no randomness beyond a fixed-seed generator, so the
output is the same byte for byte on every run and machine. Each picture is
one function below; change it and run the tool again.
"""

import argparse
import math
import os
import struct
import zlib

# ---------------------------------------------------------------------------
# Colours

SKY = (0x40, 0xC0, 0xFF)  # what the game clears every frame to
AQUA = (0, 255, 255)  # background of the stage label on the title
INK = (12, 10, 18)  # "black" outlines; real black would be transparent
WHITE = (250, 250, 250)


def mix(a, b, t):
    """Linear blend of two colours, t = 0 gives a, t = 1 gives b."""
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def scale(c, f):
    return tuple(max(0, min(255, int(round(v * f)))) for v in c)


BAYER4 = (
    (0, 8, 2, 10),
    (12, 4, 14, 6),
    (3, 11, 1, 9),
    (15, 7, 13, 5),
)


def dither(x, y, t):
    """True on an ordered-dither pattern covering a fraction t of pixels."""
    return (BAYER4[y % 4][x % 4] + 0.5) / 16.0 < t


class Rng:
    """A small fixed-seed generator (xorshift32) so noise is reproducible."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        s = self.state
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.state = s
        return s

    def uniform(self):
        return self.next() / 4294967296.0

    def below(self, n):
        return self.next() % n


# ---------------------------------------------------------------------------
# Canvas: None is transparent, anything else a visible colour


class Canvas:
    def __init__(self, width, height, fill=None):
        self.width = width
        self.height = height
        self.pixels = [[fill] * width for _ in range(height)]

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def get(self, x, y):
        return self.pixels[y][x] if self.inside(x, y) else None

    def set(self, x, y, colour):
        if self.inside(x, y):
            self.pixels[y][x] = colour

    def paint(self, shader, mask=None):
        """Sets every pixel where shader(x, y) gives a colour (or None to
        leave it); mask(x, y) limits where it may paint."""
        for y in range(self.height):
            row = self.pixels[y]
            for x in range(self.width):
                if mask is not None and not mask(x, y):
                    continue
                c = shader(x, y)
                if c is not None:
                    row[x] = c

    def rect(self, x0, y0, x1, y1, colour):
        """Fills x0 <= x < x1, y0 <= y < y1."""
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.pixels[y][x] = colour

    def ellipse(self, cx, cy, rx, ry, colour):
        """Fills the ellipse tested at pixel centres; colour may be a
        function of (x, y, u, v) with u, v in -1..1 across the ellipse."""
        for y in range(max(0, int(cy - ry) - 1), min(self.height, int(cy + ry) + 2)):
            for x in range(max(0, int(cx - rx) - 1), min(self.width, int(cx + rx) + 2)):
                u = (x + 0.5 - cx) / rx
                v = (y + 0.5 - cy) / ry
                if u * u + v * v <= 1.0:
                    self.pixels[y][x] = colour(x, y, u, v) if callable(colour) else colour

    def polygon(self, points, colour):
        """Fills a polygon (even-odd rule at pixel centres)."""
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        n = len(points)
        for y in range(max(0, int(min(ys))), min(self.height, int(math.ceil(max(ys))) + 1)):
            py = y + 0.5
            crossings = []
            for i in range(n):
                (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
                if (ay <= py < by) or (by <= py < ay):
                    crossings.append(ax + (py - ay) * (bx - ax) / (by - ay))
            crossings.sort()
            for a, b in zip(crossings[0::2], crossings[1::2]):
                for x in range(max(0, int(math.ceil(a - 0.5))), min(self.width, int(math.floor(b - 0.5)) + 1)):
                    self.pixels[y][x] = colour(x, y) if callable(colour) else colour

    def line(self, x0, y0, x1, y1, colour, width=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            x = x0 + (x1 - x0) * t
            y = y0 + (y1 - y0) * t
            if width <= 1:
                self.set(int(math.floor(x)), int(math.floor(y)), colour)
            else:
                r = width / 2.0
                for yy in range(int(math.floor(y - r)), int(math.ceil(y + r))):
                    for xx in range(int(math.floor(x - r)), int(math.ceil(x + r))):
                        if (xx + 0.5 - x) ** 2 + (yy + 0.5 - y) ** 2 <= r * r:
                            self.set(xx, yy, colour)

    def outline(self, colour):
        """Rings every visible shape with colour on the transparent pixels
        next to it, so it reads against any background."""
        near = ((1, 0), (-1, 0), (0, 1), (0, -1))
        ring = []
        for y in range(self.height):
            for x in range(self.width):
                if self.pixels[y][x] is None and any(self.get(x + dx, y + dy) is not None for dx, dy in near):
                    ring.append((x, y))
        for x, y in ring:
            self.pixels[y][x] = colour

    def blit(self, other, ox, oy):
        for y in range(other.height):
            for x in range(other.width):
                c = other.pixels[y][x]
                if c is not None:
                    self.set(ox + x, oy + y, c)

    def mirrored(self):
        out = Canvas(self.width, self.height)
        out.pixels = [list(reversed(row)) for row in self.pixels]
        return out

    def crop(self, x0, y0, x1, y1):
        out = Canvas(x1 - x0, y1 - y0)
        out.pixels = [row[x0:x1] for row in self.pixels[y0:y1]]
        return out


# ---------------------------------------------------------------------------
# Files


def visible(c):
    """A colour to store for pixel value c: None becomes the transparent
    black, and a visible colour that happens to be black is nudged off it."""
    if c is None:
        return (0, 0, 0)
    if c == (0, 0, 0):
        return (1, 1, 1)
    return c


def bmp24(canvas):
    """Uncompressed 24-bit BMP (BI_RGB, bottom-up rows padded to 4 bytes)."""
    w, h = canvas.width, canvas.height
    row_size = (w * 3 + 3) & ~3
    image_size = row_size * h
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + image_size, 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, image_size, 2835, 2835, 0, 0)
    rows = []
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for c in canvas.pixels[y]:
            r, g, b = visible(c)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        rows.append(bytes(row))
    return header + info + b"".join(rows)


def png(width, height, rgb_rows):
    """A plain 8-bit RGB PNG from rows of (r, g, b) tuples."""
    raw = bytearray()
    for row in rgb_rows:
        raw.append(0)
        for r, g, b in row:
            raw += bytes((r, g, b))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    idat = zlib.compress(bytes(raw), 9)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", idat) + chunk(b"IEND", b"")


def png_rgba(width, height, rgba_rows):
    """An 8-bit RGBA PNG from rows of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in rgba_rows:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    idat = zlib.compress(bytes(raw), 9)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", idat) + chunk(b"IEND", b"")


RATE = 22050


def wav16(samples):
    """RIFF WAVE, PCM 16-bit mono at RATE, from floats in -1..1."""
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


# ---------------------------------------------------------------------------
# Walls: 32 x 39, a 32 x 32 tile over 7 rows that only decorate

TILE = 32
WALL_H = 39


def wall_canvas(height=WALL_H):
    return Canvas(TILE, height)


def solid_block():
    """A bevelled block of packed earth and stone. Stages fill whole
    grounds and walls with it, so it has no top or bottom of its own (a
    grass top would stripe every filled area) and tiles into a neat wall."""
    c = wall_canvas()
    earth = (168, 112, 66)
    earth_dark = (130, 84, 48)
    earth_light = (200, 146, 92)
    rim_light = (232, 186, 128)
    rim_dark = (92, 58, 34)
    moss = (96, 168, 60)
    rng = Rng(11)
    c.rect(0, 0, TILE, TILE, earth)
    c.paint(lambda x, y: earth_dark if rng.uniform() < 0.16 else None, lambda x, y: y < TILE)
    # Stones lit from above.
    for px, py, w in ((5, 6, 5), (18, 4, 4), (11, 16, 6), (22, 19, 4), (4, 23, 4), (16, 26, 3)):
        c.rect(px, py, px + w, py + 2, earth_light)
        c.rect(px + 1, py + 2, px + w + 1, py + 3, rim_dark)
    # Bevel: two rows light on the top and left, dark on the bottom and right.
    for i in range(2):
        for x in range(i, TILE - i):
            c.set(x, i, rim_light if i == 0 else mix(rim_light, earth, 0.5))
            c.set(x, TILE - 1 - i, rim_dark if i == 0 else mix(rim_dark, earth, 0.5))
        for y in range(i + 1, TILE - 1 - i):
            c.set(i, y, rim_light if i == 0 else mix(rim_light, earth, 0.5))
            c.set(TILE - 1 - i, y, rim_dark if i == 0 else mix(rim_dark, earth, 0.5))
    # A little moss in the top corners.
    for x, y in ((2, 2), (3, 2), (2, 3), (28, 2), (29, 2), (29, 3)):
        c.set(x, y, moss)
    return c


def water():
    """Drawn additively: dark blue-greens that tint the sky and the ball
    like water; a brighter ripple along the top."""
    c = wall_canvas()
    deep = (6, 20, 46)
    body = (12, 34, 58)
    crest = (70, 90, 90)
    foam = (110, 120, 110)
    for y in range(TILE):
        for x in range(TILE):
            col = mix(body, deep, y / 31.0)
            # Faint slanted light streaks that tile seamlessly.
            if (x + y // 2) % 16 in (3, 4) and y > 6:
                col = mix(col, (24, 52, 70), 0.6)
            c.set(x, y, col)
    # Above the wave only a faint tint, so stacked water tiles show a ripple
    # line rather than a gap of bare sky.
    for x in range(TILE):
        top = 2 + 1.6 * math.sin(2 * math.pi * x / 16.0)
        for y in range(TILE):
            if y < top:
                c.set(x, y, (4, 12, 22))
            elif y < top + 1.5:
                c.set(x, y, foam if x % 16 < 8 else crest)
            elif y < top + 3:
                c.set(x, y, mix(crest, body, 0.5))
    return c


def hazard():
    """A row of steel spikes, tall and short in turn, on a dark red base."""
    c = wall_canvas()
    steel_light = (236, 240, 248)
    steel = (170, 178, 196)
    steel_dark = (92, 98, 120)
    edge = (50, 54, 72)
    base_top = 26
    for i in range(4):
        left = i * 8
        tip_x = left + 4
        tip_y = 7 if i % 2 == 0 else 12

        def shade(x, y, tip_x=tip_x):
            return steel_light if x < tip_x - 1 else (steel if x < tip_x else steel_dark)

        c.polygon([(left, base_top), (tip_x, tip_y), (left + 8, base_top)], shade)
        c.line(left + 0.5, base_top - 0.5, tip_x - 0.5, tip_y + 0.5, edge)
        c.line(tip_x + 0.5, tip_y + 0.5, left + 7.5, base_top - 0.5, edge)
        c.set(tip_x - 1, tip_y, (230, 50, 60))
        c.set(tip_x, tip_y, (230, 50, 60))
        c.set(tip_x - 1, tip_y + 1, (250, 110, 110))
    for x in range(TILE):
        for y in range(base_top, TILE):
            c.set(x, y, (120, 36, 40) if (x // 4 + y // 3) % 2 else (80, 24, 30))
        c.set(x, base_top, (170, 60, 60))
        c.set(x, TILE - 1, (50, 14, 20))
    return c


def heart_shape(u, v):
    """True inside a heart spanning u, v in about -1..1."""
    v = -v * 1.15 + 0.25
    u *= 1.2
    return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0


def heal_item():
    """A red heart with a shine: taken by touch, refills life."""
    c = wall_canvas()
    red = (228, 40, 70)
    red_dark = (160, 20, 50)
    pink = (255, 150, 170)
    for y in range(TILE):
        for x in range(TILE):
            u = (x + 0.5 - 16) / 13.0
            v = (y + 0.5 - 16) / 13.0
            if heart_shape(u, v):
                c.set(x, y, red_dark if (u + v) > 0.75 else red)
    c.ellipse(10.5, 10.5, 3.2, 2.3, pink)
    c.set(9, 10, WHITE)
    c.set(10, 9, WHITE)
    c.outline(INK)
    # Sparkles at the corners say "pick me up".
    for sx, sy in ((26, 4), (4, 25)):
        c.set(sx, sy, (255, 255, 200))
        for d in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            c.set(sx + d[0], sy + d[1], (255, 230, 120))
    return c


def arrow(c, x, y, direction, colour, size=4):
    """A filled triangle pointing left (-1) or right (+1), tip at x."""
    for i in range(size):
        for j in range(-i, i + 1):
            c.set(x - direction * i, y + j, colour)


def bouncer():
    """A rubber bumper between two metal plates; arrows say it throws
    the ball back the way it came."""
    c = wall_canvas()
    rubber = (236, 76, 150)
    rubber_light = (255, 150, 200)
    rubber_dark = (170, 40, 100)
    plate = (200, 204, 214)
    plate_dark = (120, 124, 140)

    def rubber_shade(x, y, u, v):
        if u * -0.6 + v * -0.8 > 0.55:
            return rubber_light
        if u * 0.6 + v * 0.8 > 0.6:
            return rubber_dark
        return rubber

    c.rect(1, 1, 31, 31, plate_dark)
    c.rect(2, 2, 30, 30, plate)
    c.ellipse(16, 16, 13, 11.5, rubber_shade)
    arrow(c, 5, 16, -1, WHITE, 5)
    arrow(c, 26, 16, 1, WHITE, 5)
    c.rect(9, 15, 23, 18, WHITE)
    for bx, by in ((3, 3), (28, 3), (3, 28), (28, 28)):
        c.set(bx, by, plate_dark)
    c.outline(INK)
    return c


def brick_pattern(c, mortar, brick, light, dark):
    for y in range(TILE):
        row = y // 8
        for x in range(TILE):
            xo = (x + (8 if row % 2 else 0)) % 16
            yo = y % 8
            if yo == 7 or xo == 15:
                c.set(x, y, mortar)
            elif yo == 0 or xo == 0:
                c.set(x, y, light)
            elif yo == 6 or xo == 14:
                c.set(x, y, dark)
            else:
                c.set(x, y, brick)


def breakable_block():
    """Cracked bricks: a fast ball smashes them."""
    c = wall_canvas()
    brick_pattern(c, (90, 60, 50), (200, 120, 70), (236, 168, 110), (150, 84, 50))
    crack = (40, 26, 24)
    # One jagged crack across the block with a branch.
    path = [(3, 0), (7, 6), (12, 9), (14, 15), (19, 18), (23, 25), (28, 31)]
    for (x0, y0), (x1, y1) in zip(path, path[1:]):
        c.line(x0, y0, x1, y1, crack)
        c.line(x0 + 1, y0, x1 + 1, y1, (120, 70, 44))
    for (x0, y0), (x1, y1) in (((14, 15), (8, 20)), ((8, 20), (4, 27)), ((19, 18), (27, 12))):
        c.line(x0, y0, x1, y1, crack)
    # Chips falling off below.
    for x, y in ((9, 33), (21, 32), (22, 35)):
        c.set(x, y, (200, 120, 70))
    return c


def goal():
    """A checkered flag on a golden-topped pole over a stone foot;
    two tiles high."""
    c = wall_canvas(71)
    pole_x = 6
    for y in range(4, 60):
        c.set(pole_x, y, (250, 250, 255))
        c.set(pole_x + 1, y, (200, 200, 214))
        c.set(pole_x + 2, y, (130, 130, 150))
    c.ellipse(7.5, 3.5, 3.5, 3.5, lambda x, y, u, v: (255, 250, 170) if u + v < -0.5 else (240, 190, 40))
    # The flag waves: each column is shifted by a sine.
    for x in range(pole_x + 3, 31):
        t = (x - pole_x - 3) / 22.0
        shift = int(round(2.0 * math.sin(t * math.pi * 1.6)))
        for y in range(6, 24):
            fy = y - 6
            light = (x // 4 + fy // 4) % 2 == 0
            colour = (250, 250, 250) if light else (220, 30, 40)
            if shift > 0 and x % 2 == 0:
                colour = scale(colour, 0.86)
            c.set(x, y + shift, colour)
    # Stone foot.
    c.polygon([(1, 64), (3, 56), (13, 56), (15, 64)], (150, 150, 164))
    c.rect(3, 56, 13, 58, (196, 196, 206))
    c.outline(INK)
    return c


def conveyor(direction):
    """A belt over two rollers with chevrons in its running direction
    (direction -1 left, +1 right)."""
    c = wall_canvas()
    belt = (60, 62, 72)
    belt_light = (100, 104, 118)
    roller = (170, 176, 190)
    chevron = (255, 208, 40)
    c.rect(0, 2, TILE, 30, belt)
    c.rect(0, 2, TILE, 4, belt_light)
    c.rect(0, 28, TILE, 30, (40, 40, 50))
    # Tread marks on the top and bottom runs.
    for x in range(0, TILE, 4):
        c.set(x, 2, (40, 40, 50))
        c.set(x + 2, 29, belt_light)
    # Three thick ">" chevrons; the left-running belt is the mirror image.
    for i in range(3):
        tip = 9 + i * 10
        for d in range(6):
            for w in range(3):
                x = tip - (5 - d) - w
                c.set(x, 16 - 6 + d, chevron)
                c.set(x, 16 + 5 - d, chevron)
    for y in range(6, 26):
        c.set(0, y, roller)
        c.set(TILE - 1, y, scale(roller, 0.7))
    c.outline(INK)
    return c if direction > 0 else c.mirrored()


def spring():
    """A coil between a base and a top plate: throws the ball up."""
    c = wall_canvas()
    plate = (230, 60, 50)
    plate_light = (255, 140, 120)
    coil = (200, 206, 220)
    coil_dark = (110, 116, 136)
    c.rect(1, 3, 31, 9, plate)
    c.rect(1, 3, 31, 5, plate_light)
    c.rect(3, 27, 29, 32, (90, 96, 116))
    c.rect(3, 27, 29, 28, (150, 156, 176))
    for i in range(4):
        y = 10 + i * 4
        c.line(7, y + 3.5, 25, y, coil, 2)
        c.line(7, y + 3.5, 25, y + 4, coil_dark, 1.5)
    c.outline(INK)
    return c


def checkpoint(touched):
    """The full game's checkpoint post: a lamp on a post over a stone
    foot, one tile like the plain block whose box it has. Unlit until the
    ball touches it; then its lamp glows green and a pennant flies."""
    c = wall_canvas()
    post = (120, 128, 150)
    post_light = (190, 198, 216)
    for y in range(8, 28):
        c.set(15, y, post_light)
        c.set(16, y, post)
    c.polygon([(8, 32), (10, 27), (22, 27), (24, 32)], (150, 150, 164))
    c.rect(10, 27, 22, 28, (196, 196, 206))
    lamp = (90, 240, 110) if touched else (120, 60, 60)
    glint = (220, 255, 220) if touched else (170, 110, 110)
    c.ellipse(15.5, 5.5, 4.5, 4.5, lambda x, y, u, v: glint if u + v < -0.6 else lamp)
    if touched:
        # The pennant says from afar which posts are marked.
        c.polygon([(17, 9), (28, 12), (17, 16)], (250, 210, 60))
        c.line(17, 12, 26, 12, (255, 240, 150), 1)
    c.outline(INK)
    if touched:
        # A halo outside the outline: light round the lamp.
        for y in range(0, 12):
            for x in range(8, 24):
                d = math.hypot(x - 15.5, y - 5.5)
                if 5.5 < d < 7.0 and c.get(x, y) is None:
                    c.set(x, y, (150, 250, 160))
    return c


def hint_sign():
    """The full game's hint sign: a wooden board with a question mark on
    a short post, one tile like the checkpoint post. It says "come closer
    and read me" without words, so it reads the same in every language."""
    c = wall_canvas()
    post = (120, 84, 48)
    post_light = (170, 124, 76)
    c.rect(14, 20, 18, 32, post)
    c.rect(14, 20, 15, 32, post_light)
    board = (214, 168, 100)
    board_light = (240, 204, 140)
    board_dark = (160, 112, 60)
    c.rect(3, 3, 29, 21, board)
    c.rect(3, 3, 29, 5, board_light)
    c.rect(3, 19, 29, 21, board_dark)
    # Grain: two faint lines across the board.
    c.line(5, 9.5, 27, 9.5, (200, 152, 88), 1)
    c.line(5, 15.5, 27, 15.5, (200, 152, 88), 1)
    mark = (40, 70, 160)
    # The question mark: a hook and a dot.
    c.line(12.5, 8, 14.5, 6, mark, 2)
    c.line(14.5, 6, 18, 6, mark, 2)
    c.line(18, 6, 19.5, 8, mark, 2)
    c.line(19.5, 8, 19.5, 9.5, mark, 2)
    c.line(19.5, 9.5, 16, 12, mark, 2)
    c.line(16, 12, 16, 14, mark, 2)
    c.rect(15, 16, 17, 18, mark)
    c.outline(INK)
    return c


# ---------------------------------------------------------------------------
# Enemies: 32 x 39 facing left; the lowest 7 rows are feet, wings or air


ENEMY_W = 32
ENEMY_H = 39


def eye(c, x, y, pupil_dx=-1, lid=0.0, angry=0, size=3):
    """An eye with its pupil toward the left; lid covers its top part,
    angry > 0 draws a brow slanting down toward the middle of the face."""
    c.ellipse(x, y, size, size + 0.5, (250, 250, 250))
    c.ellipse(x + pupil_dx, y + 0.5, size * 0.55, size * 0.7, INK)
    if lid > 0:
        for yy in range(int(y - size - 1), int(y - size - 1 + lid * (2 * size + 1))):
            for xx in range(int(x - size - 1), int(x + size + 1)):
                if c.get(xx, yy) in ((250, 250, 250), INK):
                    c.set(xx, yy, (90, 110, 200))
        c.line(x - size, y - size + lid * 2 * size, x + size, y - size + lid * 2 * size, INK)
    if angry:
        # The brow drops toward the nose: angry > 0 when the nose is on the
        # right of this eye, < 0 when it is on the left.
        outer, inner = (x - size - 1, x + size + 1) if angry > 0 else (x + size + 1, x - size - 1)
        c.line(outer, y - size - 2.5, inner, y - size + 0.5, INK, 2)


def hopper():
    """A frog-like blob on bent, springy legs."""
    c = Canvas(ENEMY_W, ENEMY_H)
    green = (90, 200, 70)
    green_dark = (50, 140, 50)
    belly = (210, 240, 150)
    # Legs: bent back and forth in the bottom rows.
    for side in (0, 1):
        bx = 7 if side == 0 else 21
        c.line(bx, 27, bx - 4, 33, green_dark, 3)
        c.line(bx - 4, 33, bx + 2, 37, green_dark, 3)
        c.rect(bx - 3, 36, bx + 5, 39, (240, 160, 40))
    def skin(x, y, u, v):
        if v > 0.2 and abs(u) < 0.6:
            return belly
        return green if u + v > -0.9 else (150, 235, 110)

    c.ellipse(16, 20, 14, 11, skin)
    # Big eyes on top, looking left.
    c.ellipse(10, 9, 5, 5, green)
    c.ellipse(22, 9, 5, 5, green)
    eye(c, 10, 9, size=3)
    eye(c, 22, 9, size=3)
    c.line(5, 22, 12, 24, INK)
    c.set(4, 21, INK)
    c.outline(INK)
    return c


def walker():
    """A stubby mushroom-cap walker on two big shoes."""
    c = Canvas(ENEMY_W, ENEMY_H)
    cap = (176, 92, 40)
    cap_light = (220, 140, 80)
    face = (250, 220, 170)
    c.ellipse(16, 26, 10, 8, face)
    c.ellipse(16, 14, 16, 12.5, lambda x, y, u, v: cap_light if u + v < -0.8 else cap)
    # Spots on the cap.
    for sx, sy, r in ((12, 6, 2.5), (22, 9, 2), (6, 13, 1.6)):
        c.ellipse(sx, sy, r, r, (240, 200, 140))
    c.ellipse(16, 25, 11, 7, face)
    eye(c, 11, 22, size=2.4)
    eye(c, 19, 22, size=2.4)
    c.line(8, 19, 13, 18, INK)
    c.line(17, 18, 22, 19, INK)
    # Shoes.
    c.ellipse(10, 35, 7, 3.6, (90, 50, 30))
    c.ellipse(23, 35, 6, 3.6, (110, 64, 36))
    c.rect(7, 31, 12, 33, face)
    c.rect(20, 31, 25, 33, face)
    c.outline(INK)
    return c


def wing(c, root_x, root_y, direction, colour, dark):
    """A bat wing spreading sideways from root (direction -1 left, +1
    right): a ribbed top edge and a scalloped trailing edge."""
    top = [(3, -8), (6, -7), (9, -6), (12, -2)]
    trailing = [(11, 6), (7, 3), (4, 7), (0, 3)]
    points = [(root_x, root_y - 4)]
    points += [(root_x + direction * dx, root_y + dy) for dx, dy in top + trailing]
    c.polygon(points, colour)
    c.line(root_x, root_y - 2, root_x + direction * 10, root_y - 5, dark)


def chaser():
    """An angry purple flier with bat wings: heads straight for the ball."""
    c = Canvas(ENEMY_W, ENEMY_H)
    body = (150, 70, 200)
    body_light = (200, 130, 240)
    wing_col = (90, 40, 140)
    wing(c, 7, 17, -1, wing_col, body)
    wing(c, 25, 17, 1, wing_col, body)
    c.ellipse(16, 18, 10, 10, lambda x, y, u, v: body_light if u + v < -0.7 else body)
    # Horns and a pointed tail in the bottom rows.
    c.polygon([(9, 10), (8, 3), (13, 9)], (250, 220, 120))
    c.polygon([(19, 9), (24, 3), (23, 10)], (250, 220, 120))
    c.polygon([(15, 27), (18, 27), (20, 35), (22, 33), (21, 38), (16, 35)], wing_col)
    eye(c, 12, 17, pupil_dx=-1.2, angry=1, size=3)
    eye(c, 20, 17, pupil_dx=-1.2, angry=-1, size=3)
    # Gritted teeth.
    c.rect(11, 22, 20, 25, WHITE)
    for x in range(11, 20, 2):
        c.set(x, 23, INK)
    c.line(11, 22, 19, 22, INK)
    c.outline(INK)
    return c


def dash_chaser():
    """A dozy blue torpedo: sleeps until a fast ball rushes by, then
    dashes; speed lines trail behind it (to the right, it faces left)."""
    c = Canvas(ENEMY_W, ENEMY_H)
    body = (70, 130, 230)
    body_light = (140, 190, 255)
    fin = (230, 70, 60)
    c.polygon([(22, 11), (31, 5), (30, 16)], fin)
    c.polygon([(22, 25), (31, 31), (30, 20)], fin)
    c.ellipse(15, 18, 13, 9, lambda x, y, u, v: body_light if v < -0.3 else body)
    c.rect(6, 22, 14, 24, (230, 240, 255))
    eye(c, 9, 15, lid=0.55, size=3)
    # Speed lines behind it, in the bottom rows too.
    for y, x0, x1 in ((30, 18, 30), (34, 12, 28), (37, 20, 31)):
        c.line(x0, y, x1, y, (230, 240, 255))
    c.outline(INK)
    # "z z": it dozes until the ball is fast.
    snore = (30, 40, 110)
    for zx, zy, size in ((17, 0, 5), (25, 3, 4)):
        for i in range(size):
            c.set(zx + i, zy, snore)
            c.set(zx + size - 1 - i, zy + i, snore)
            c.set(zx + i, zy + size - 1, snore)
    return c


def bouncing_flier():
    """A yellow orb with little wings that bounces through the air."""
    c = Canvas(ENEMY_W, ENEMY_H)
    orb = (250, 210, 40)
    orb_light = (255, 250, 170)
    orb_dark = (220, 150, 20)
    wing_col = (240, 245, 255)
    # Feathered wings: three fanned feathers on each side, raised.
    for side in (-1, 1):
        root_x = 16 + side * 6
        for i, (length, rise) in enumerate(((10, 10), (10, 5), (8, 1))):
            tip_x = root_x + side * length
            tip_y = 17 - rise
            c.polygon([(root_x, 15 + i), (tip_x, tip_y - 1.5), (tip_x + side * 0.5, tip_y + 1.5), (root_x, 19 + i)],
                      wing_col if i != 1 else (210, 220, 240))
    def shade(x, y, u, v):
        if (u + 0.35) ** 2 + (v + 0.4) ** 2 < 0.1:
            return orb_light
        if u + v > 0.8:
            return orb_dark
        return orb

    c.ellipse(16, 19, 9.5, 9.5, shade)
    eye(c, 12, 18, size=2.4)
    eye(c, 19, 18, size=2.4)
    for x, y in ((11, 23), (12, 24), (13, 25), (14, 25), (15, 25), (16, 24), (17, 23)):
        c.set(x, y, INK)
    c.outline(INK)
    # Bounce marks below it.
    for x0, x1, y in ((10, 22, 33), (13, 19, 36)):
        for x in range(x0, x1, 2):
            c.set(x, y, (255, 240, 170))
    return c


def moving_platform():
    """A riveted steel plank with a hazard-striped rail and small jets."""
    c = Canvas(96, 23)
    steel = (150, 158, 176)
    steel_light = (210, 216, 230)
    steel_dark = (90, 96, 116)
    c.rect(0, 0, 96, 16, steel)
    c.rect(0, 0, 96, 2, steel_light)
    c.rect(0, 14, 96, 16, steel_dark)
    for x in range(0, 96):
        c.set(x, 0, (240, 244, 250))
        if (x // 4) % 2 == 0:
            for y in range(5, 10):
                if ((x + y) // 4) % 2 == 0:
                    c.set(x, y, (240, 190, 30))
        for y in range(5, 10):
            if c.get(x, y) == steel:
                c.set(x, y, (40, 40, 50) if ((x + y) // 4) % 2 else (240, 190, 30))
    for x in range(4, 96, 12):
        c.set(x, 3, steel_dark)
        c.set(x, 12, steel_dark)
        c.set(x + 1, 3, steel_light)
    c.rect(0, 0, 1, 16, steel_dark)
    c.rect(95, 0, 96, 16, steel_dark)
    # Jets underneath keep it aloft.
    for jx in (14, 78):
        c.rect(jx - 4, 16, jx + 4, 18, steel_dark)
        c.polygon([(jx - 3, 18), (jx + 3, 18), (jx, 23)], (255, 160, 40))
        c.polygon([(jx - 1.5, 18), (jx + 1.5, 18), (jx, 21.5)], (255, 240, 160))
    return c


def crusher():
    """A steel piston: every column has one colour from top to bottom so
    it stretches to any height without smearing details."""
    c = Canvas(50, 120)
    for x in range(50):
        # Cylinder lighting across the width, grooves and a warning band.
        u = (x + 0.5) / 50.0
        light = 0.55 + 0.6 * math.sin(math.pi * u) ** 0.7 - 0.25 * u
        base = (150, 156, 172)
        if x < 4 or x >= 46:
            base = (230, 180, 30) if x in (1, 2, 47, 48) else (60, 60, 70)
        elif x % 9 == 4:
            base = (90, 94, 110)
        elif x % 9 == 5:
            base = (210, 214, 228)
        col = scale(base, light)
        for y in range(120):
            c.set(x, y, col)
    return c


# ---------------------------------------------------------------------------
# The ball: 28 x 28, drawn rotated, so its pattern must show the rolling


def ball():
    c = Canvas(28, 28)
    red = (230, 50, 50)
    white = (250, 250, 245)
    blue = (40, 110, 230)
    r = 13.0

    def segment(x, y, u, v):
        angle = math.atan2(v, u)
        sector = int(((angle + math.pi) / (2 * math.pi)) * 6) % 6
        return (red, white, blue, white, red, white)[sector] if sector != 4 else (250, 200, 40)

    c.ellipse(14, 14, r, r, segment)
    c.ellipse(14, 14, 2.5, 2.5, white)
    c.outline(INK)
    return c


# ---------------------------------------------------------------------------
# The program's icon: the ball rolling over a strip of meadow on a tile of
# sky, drawn from shapes at every size rather than scaled from one picture,
# each pixel averaged from 4 x 4 samples so small sizes keep their edges.

APP_ID = "io.github.zandolin.Zandolin"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def icon_sample(u, v):
    """Colour (r, g, b) of the icon at u, v in 0..1, or None outside it."""
    # A rounded square with a small margin.
    margin, radius = 0.03, 0.2
    qx = max(abs(u - 0.5) - (0.5 - margin - radius), 0.0)
    qy = max(abs(v - 0.5) - (0.5 - margin - radius), 0.0)
    if qx * qx + qy * qy > radius * radius:
        return None
    border = radius - math.sqrt(qx * qx + qy * qy)
    if border < 0.025 and (qx > 0 or qy > 0) or min(u - margin, 1 - margin - u, v - margin, 1 - margin - v) < 0.025:
        return INK

    cx, cy, r = 0.54, 0.5, 0.27
    du, dv = u - cx, v - cy
    d = math.sqrt(du * du + dv * dv)
    if d <= r:
        if d > r - 0.035:
            return INK
        if d < 0.055:
            return (250, 250, 245)
        red, white, blue, gold = (230, 50, 50), (250, 250, 245), (40, 110, 230), (250, 200, 40)
        # Turned a little, so the segments show it rolling.
        angle = math.atan2(dv, du) + 0.35
        sector = int(((angle + math.pi) / (2 * math.pi)) * 6) % 6
        colour = (red, white, blue, white, gold, white)[sector]
        # Light from the top left.
        shade = 1.0 - 0.25 * max(0.0, (du + dv) / (r * 1.4))
        return scale(colour, shade)

    # Speed lines behind the ball.
    for lv, start in ((0.40, 0.12), (0.5, 0.08), (0.60, 0.12)):
        if abs(v - lv) < 0.022 and start <= u <= 0.24:
            return (250, 250, 250)

    ground = 0.77
    if v >= ground:
        if v < ground + 0.05:
            return (90, 190, 70)
        return mix((150, 100, 55), (110, 70, 40), (v - ground) / (1 - ground))
    return mix((40, 110, 220), (130, 210, 255), v / ground)


def icon(size):
    """The icon at size x size, as rows of (r, g, b, a)."""
    n = 4
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0, 0, 0]
            covered = 0
            for sy in range(n):
                for sx in range(n):
                    c = icon_sample((x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size)
                    if c is not None:
                        covered += 1
                        for i in range(3):
                            acc[i] += c[i]
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(a / covered)) for a in acc) + (int(round(255 * covered / (n * n))),))
        rows.append(row)
    return rows


# ---------------------------------------------------------------------------
# Pixel font for the title screen (5 x 7 cells, '#' set)

FONT = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "<": ["...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#."],
    ">": [".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#..."],
    " ": ["....."] * 7,
}


def text_cells(text):
    """(column, row) of every set cell of text in the pixel font, with one
    empty column between letters."""
    cells = []
    for i, ch in enumerate(text):
        for row, line in enumerate(FONT[ch]):
            for col, mark in enumerate(line):
                if mark == "#":
                    cells.append((i * 6 + col, row))
    return cells


def text_width(text, cell):
    return (len(text) * 6 - 1) * cell


def draw_text(c, text, x0, y0, cell, colour, shadow=None, depth=0):
    """Blocky text: each font cell is a cell x cell square; colour may be
    a function of the row (0..1 down the letters)."""
    cells = text_cells(text)
    if shadow is not None:
        for d in range(depth, 0, -1):
            for cx, cy in cells:
                left, top = x0 + cx * cell + d, y0 + cy * cell + d
                c.rect(left, top, left + cell, top + cell, shadow)
    for cx, cy in cells:
        for y in range(cell):
            t = (cy * cell + y) / (7.0 * cell)
            col = colour(t) if callable(colour) else colour
            c.rect(x0 + cx * cell, y0 + cy * cell + y, x0 + (cx + 1) * cell, y0 + cy * cell + y + 1, col)


# ---------------------------------------------------------------------------
# Title picture: 800 x 600


MENU_W, MENU_H = 800, 600
LABEL_X, LABEL_Y = 300, 300  # where the game writes the stage label


def menu(walls, enemies, ball_pic):
    c = Canvas(MENU_W, MENU_H)
    top = (40, 110, 220)
    horizon = (170, 225, 255)
    for y in range(MENU_H):
        t = y / 460.0
        for x in range(MENU_W):
            # Dithered between two nearby steps so the gradient has no bands.
            k = t * 24
            step = int(k)
            frac = k - step
            s = (step + (1 if dither(x, y, frac) else 0)) / 24.0
            c.pixels[y][x] = mix(top, horizon, s)
    # Soft clouds.
    for cx, cy, w in ((110, 120, 70), (640, 90, 90), (520, 210, 50), (60, 260, 40), (730, 250, 46)):
        for dx, dy, r in ((0, 0, 1.0), (-0.7, 0.25, 0.7), (0.75, 0.2, 0.75), (0.3, -0.35, 0.6)):
            c.ellipse(cx + dx * w, cy + dy * w, w * r, w * r * 0.55,
                      lambda x, y, u, v: (255, 255, 255) if v < 0.35 else (225, 238, 250))
    # Two ranges of hills, the far one paler.
    for y in range(330, MENU_H):
        for x in range(MENU_W):
            far = 410 - 50 * math.sin(x / 95.0 + 1.0) - 25 * math.sin(x / 41.0)
            near = 470 - 40 * math.sin(x / 130.0 + 2.5) - 14 * math.sin(x / 33.0)
            if y >= near:
                shade = (y - near) / 160.0
                c.pixels[y][x] = (60, 170, 70) if not dither(x, y, shade) else (44, 140, 58)
            elif y >= far:
                c.pixels[y][x] = (120, 200, 150) if not dither(x, y, (y - far) / 200.0) else (100, 180, 140)
    # The ground: a row of solid blocks, some floating tiles, the goal.
    block, wall_goal = walls[1], walls[7]
    ground = 536
    for x in range(0, MENU_W, TILE):
        for y in range(ground, MENU_H, TILE):
            c.blit(block.crop(0, 0, TILE, TILE), x, y)
    # Grass along the top of the ground, hanging in tufts.
    for x in range(MENU_W):
        depth = 6 + (2 if x % 7 in (2, 3) else 0) + (1 if x % 13 == 4 else 0)
        for y in range(ground - 2, ground + depth):
            c.set(x, y, (132, 220, 76) if y < ground + 1 else (70, 176, 48))
        c.set(x, ground + depth, (40, 120, 32))
        if x % 5 == 1:
            c.set(x, ground - 3, (132, 220, 76))
    for i, kind in enumerate((1, 6, 4, 6, 1)):
        c.blit(walls[kind].crop(0, 0, TILE, TILE), 544 + i * TILE, 416)
    c.blit(walls[10].crop(0, 0, TILE, TILE), 448, ground - TILE)
    c.blit(walls[3].crop(0, 0, TILE, TILE), 320, ground - TILE)
    c.blit(walls[3].crop(0, 0, TILE, TILE), 352, ground - TILE)
    c.blit(wall_goal.crop(0, 0, TILE, 64), 736, ground - 64)
    for x in (64, 96, 128):
        c.blit(walls[9].crop(0, 0, TILE, TILE), x, 448)
    c.blit(ball_pic, 210, ground - 28)
    # A few of the locals, facing the ball.
    c.blit(enemies[1], 610, 416 - ENEMY_H)
    c.blit(enemies[2], 560, ground - ENEMY_H)
    c.blit(enemies[3], 300, 440)
    # Motion streaks behind the ball.
    for i, y in enumerate((ground - 20, ground - 13, ground - 6)):
        c.rect(170 + i * 6, y, 204, y + 2, (255, 255, 255))
    # Title with a drop shadow, gold fading to orange.
    title = "ZANDOLIN"
    cell = 11
    tx = (MENU_W - text_width(title, cell)) // 2
    ty = 80
    draw_text(c, title, tx - 4, ty - 4, cell, INK)
    draw_text(c, title, tx + 4, ty + 4, cell, INK)
    draw_text(c, title, tx - 4, ty + 4, cell, INK)
    draw_text(c, title, tx + 4, ty - 4, cell, INK)
    draw_text(c, title, tx, ty, cell, lambda t: mix((255, 246, 150), (240, 120, 30), t), shadow=(150, 50, 30), depth=7)
    # A calm panel in the label's own colour, so the stage label (black on
    # aqua, about 53 px high at LABEL_X, LABEL_Y) sits inside it seamlessly.
    px0, py0, px1, py1 = 150, 282, 650, 374
    c.rect(px0 - 3, py0 - 3, px1 + 3, py1 + 3, INK)
    c.rect(px0, py0, px1, py1, AQUA)
    c.rect(px0, py0, px1, py0 + 3, (190, 255, 255))
    c.rect(px0, py1 - 3, px1, py1, (0, 200, 215))
    label_ink = (20, 80, 110)
    stage_cell = 4
    draw_text(c, "STAGE", LABEL_X - 16 - text_width("STAGE", stage_cell), LABEL_Y + 14, stage_cell, label_ink)
    draw_text(c, "< >", px1 - 20 - text_width("< >", stage_cell), LABEL_Y + 14, stage_cell, label_ink)
    hint = "PRESS ENTER"
    draw_text(c, hint, (MENU_W - text_width(hint, 3)) // 2 + 2, 402, 3, (20, 50, 90))
    draw_text(c, hint, (MENU_W - text_width(hint, 3)) // 2, 400, 3, (255, 255, 255))
    return c


# ---------------------------------------------------------------------------
# Sounds


def envelope(i, count, fade_in, fade_out):
    return min(1.0, i / fade_in, (count - 1 - i) / fade_out)


def crack_sound():
    """A block breaks or an enemy is beaten: a noisy crack over a thump
    that drops in pitch, about 0.22 s."""
    count = int(RATE * 0.22)
    rng = Rng(2024)
    out = []
    phase = 0.0
    low = 0.0
    for i in range(count):
        t = i / RATE
        noise = rng.uniform() * 2 - 1
        # A one-pole low-pass keeps the crack crunchy rather than hissy.
        low += 0.35 * (noise - low)
        crack = (noise * 0.4 + low * 0.8) * math.exp(-t * 28)
        freq = 220 * math.exp(-t * 9) + 55
        phase += 2 * math.pi * freq / RATE
        thump = math.sin(phase) * math.exp(-t * 14)
        s = 0.55 * crack + 0.5 * thump
        out.append(s * envelope(i, count, RATE * 0.002, RATE * 0.03))
    return out


def hurt_sound():
    """The ball is hurt: a buzzy tone sliding down, with a wobble, about
    0.34 s."""
    count = int(RATE * 0.34)
    out = []
    phase = 0.0
    for i in range(count):
        t = i / RATE
        freq = 620 * math.exp(-t * 4.5) * (1 + 0.06 * math.sin(2 * math.pi * 18 * t))
        phase += freq / RATE
        p = phase % 1.0
        # A soft-edged square plus a quieter saw one octave down: buzz.
        square = math.tanh(6 * math.sin(2 * math.pi * p)) * 0.8
        saw = ((phase / 2) % 1.0) * 2 - 1
        s = (0.5 * square + 0.22 * saw) * (1.0 - 0.35 * i / count)  # fading as it falls
        out.append(s * envelope(i, count, RATE * 0.006, RATE * 0.06))
    return out


# ---------------------------------------------------------------------------
# Contact sheet


def sheet(pictures, walls, ball_pic, menu_pic):
    """Every picture at 1x and 3x on the sky, water added as the game adds
    it, then a small scene and the title at half size."""
    margin = 8
    zoom = 3
    width = 1000
    x = margin
    y = margin
    row_h = 0
    placed = []
    for name, pic in pictures.items():
        w = pic.width * (zoom + 1) + 6
        h = pic.height * zoom
        if x + w > width - margin:
            x = margin
            y += row_h + margin
            row_h = 0
        placed.append((name, pic, x, y))
        x += w + margin
        row_h = max(row_h, h)
    y += row_h + margin
    scene_y = y
    scene_h = 6 * TILE * 2
    y += scene_h + margin
    menu_y = y
    height = y + MENU_H // 2 + margin
    img = [[(30, 30, 36)] * width for _ in range(height)]

    def put(px, py, colour, additive=False):
        if 0 <= px < width and 0 <= py < height:
            if additive:
                base = img[py][px]
                img[py][px] = tuple(min(255, base[i] + colour[i]) for i in range(3))
            else:
                img[py][px] = colour

    for name, pic, px, py in placed:
        additive = name == "W2"
        for z, ox in ((1, px), (zoom, px + pic.width + 6)):
            for yy in range(pic.height * z):
                for xx in range(pic.width * z):
                    put(ox + xx, py + yy, SKY)
            for yy in range(pic.height * z):
                for xx in range(pic.width * z):
                    c = pic.pixels[yy // z][xx // z]
                    if c is not None:
                        put(ox + xx, py + yy, c, additive)
    # A small level at 2x: ground, ledges, water added over the rest.
    layout = [
        "...............",
        "..7.......3....",
        "..116..5....98.",
        "..........1....",
        "11112221114a111",
        "111122211111111",
    ]
    scene_px = [[SKY] * (width // 2) for _ in range(scene_h // 2)]

    def stamp(pic, wx, wy, additive):
        for yy in range(pic.height):
            for xx in range(pic.width):
                c = pic.pixels[yy][xx]
                if c is None or not (0 <= wx + xx < width // 2 and 0 <= wy + yy < scene_h // 2):
                    continue
                if additive:
                    b = scene_px[wy + yy][wx + xx]
                    c = tuple(min(255, b[i] + c[i]) for i in range(3))
                scene_px[wy + yy][wx + xx] = c

    placed_walls = []
    for ry, line in enumerate(layout):
        for rx, ch in enumerate(line):
            if ch != ".":
                kind = 10 if ch == "a" else int(ch)
                wy = ry * TILE - (walls[kind].height - WALL_H)
                placed_walls.append((kind, rx * TILE, wy))
    # The game adds the water first, then paints the other walls over it.
    for kind, wx, wy in placed_walls:
        if kind == 2:
            stamp(walls[kind], wx, wy, True)
    for kind, wx, wy in placed_walls:
        if kind != 2:
            stamp(walls[kind], wx, wy, False)
    for yy in range(scene_h):
        for xx in range(width):
            put(xx, scene_y + yy, scene_px[yy // 2][xx // 2])
    for yy in range(MENU_H // 2):
        for xx in range(MENU_W // 2):
            c = menu_pic.pixels[yy * 2][xx * 2]
            put(margin + xx, menu_y + yy, SKY if c is None else c)
    return png(width, height, img)


# ---------------------------------------------------------------------------


def build():
    walls = {
        1: solid_block(),
        2: water(),
        3: hazard(),
        4: heal_item(),
        5: bouncer(),
        6: breakable_block(),
        7: goal(),
        8: conveyor(-1),
        9: conveyor(1),
        10: spring(),
    }
    enemies = {
        1: hopper(),
        2: walker(),
        3: chaser(),
        4: dash_chaser(),
        5: bouncing_flier(),
        6: moving_platform(),
        7: crusher(),
    }
    ball_pic = ball()
    pictures = {"ball1": ball_pic}
    pictures.update({"W%d" % k: v for k, v in walls.items()})
    pictures.update({"E%d" % k: v for k, v in enemies.items()})
    pictures["checkpoint"] = checkpoint(False)
    pictures["checkpoint-touched"] = checkpoint(True)
    pictures["hint-sign"] = hint_sign()
    return pictures, walls, ball_pic, menu(walls, enemies, ball_pic)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", default=os.path.join(here, os.pardir, "data"))
    parser.add_argument("--icons", default=os.path.join(here, os.pardir, "desktop", "icons"))
    parser.add_argument("--sheet", help="also write a contact sheet PNG here")
    args = parser.parse_args()
    pictures, walls, ball_pic, menu_pic = build()
    for name, pic in pictures.items():
        write(os.path.join(args.data, "pic", name + ".bmp"), bmp24(pic))
    write(os.path.join(args.data, "Menu.bmp"), bmp24(menu_pic))
    import looks_art  # it draws with this tool's canvas, so only once this tool is loaded

    for set_name, kinds in looks_art.tile_sets(walls).items():
        for kind, pic in kinds.items():
            write(os.path.join(args.data, "pic", "tiles", set_name, "W%d.bmp" % kind), looks_art.bmp8(pic))
    for name, samples in looks_art.effects().items():
        write(os.path.join(args.data, "wave", name + ".wav"), wav16(samples))
    for name, pic in looks_art.backdrops().items():
        write(os.path.join(args.data, "pic", "backdrops", name + ".bmp"), looks_art.bmp8(pic))
    write(os.path.join(args.data, "wave", "S0.wav"), wav16(crack_sound()))
    write(os.path.join(args.data, "wave", "S1.wav"), wav16(hurt_sound()))
    for size in ICON_SIZES:
        name = os.path.join(args.icons, "%dx%d" % (size, size), "apps", APP_ID + ".png")
        write(name, png_rgba(size, size, icon(size)))
    if args.sheet:
        write(args.sheet, sheet(pictures, walls, ball_pic, menu_pic))


if __name__ == "__main__":
    main()
