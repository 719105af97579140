"""The stages' looks: tile sets with edges and corners, and backdrops.

Used by make_art.py, which writes what this draws:
    pic/tiles/SET/W1.bmp .. W10.bmp   one tile set a folder; W1 (solid block)
                                      and W6 (breakable block) are sheets of
                                      47 32 x 32 tiles, eight a row, one for
                                      each way the block's eight neighbours
                                      can lie; the rest are 32 x 39 like the
                                      game's own pictures
    pic/backdrops/NAME.bmp            backdrop layers, each tiling sideways

The 47 tiles come in the order of their reduced neighbour masks, rising (a
diagonal counts only when both blocks beside it are there); the game picks
them in the same order (presentation/include/zandolin/presentation/TileEdges.h).
"""

import math

from make_art import INK, TILE, WALL_H, Canvas, Rng, mix, scale

N, NE, E, SE, S, SW, W, NW = [1 << i for i in range(8)]
SHEET_COLUMNS = 8


def reduce_mask(m):
    out = m & (N | E | S | W)
    for d, a, b in ((NE, N, E), (SE, S, E), (SW, S, W), (NW, N, W)):
        if m & d and m & a and m & b:
            out |= d
    return out


EDGE_MASKS = sorted(set(reduce_mask(m) for m in range(256)))
assert len(EDGE_MASKS) == 47


def periodic_noise(seed, size=TILE):
    """A size x size table of 0..1 values; read modulo size it tiles."""
    rng = Rng(seed)
    return [[rng.uniform() for _ in range(size)] for _ in range(size)]


class Style:
    """How one tile set draws its blocks: fill(x, y) for the inside, top(x,
    d) for the surface d rows under an open top, rims and corner rounding."""

    def __init__(self, fill, top, top_depth, light, dark, radius=3, bottom=None):
        self.fill = fill
        self.top = top
        self.top_depth = top_depth
        self.light = light
        self.dark = dark
        self.radius = radius
        self.bottom = bottom


def edge_tile(style, mask):
    c = Canvas(TILE, TILE)
    up, right, down, left = bool(mask & N), bool(mask & E), bool(mask & S), bool(mask & W)
    inner = {
        (0, 0): up and left and not mask & NW,
        (1, 0): up and right and not mask & NE,
        (0, 1): down and left and not mask & SW,
        (1, 1): down and right and not mask & SE,
    }
    r = style.radius
    last = TILE - 1
    for y in range(TILE):
        for x in range(TILE):
            # Outer corners are rounded off where two open sides meet.
            cut = False
            for open_corner, qx, qy in ((not up and not left, 0, 0), (not up and not right, 1, 0),
                                        (not down and not left, 0, 1), (not down and not right, 1, 1)):
                if not open_corner:
                    continue
                cx = r if qx == 0 else last - r
                cy = r if qy == 0 else last - r
                beyond_x = x < cx if qx == 0 else x > cx
                beyond_y = y < cy if qy == 0 else y > cy
                if beyond_x and beyond_y and (x - cx) ** 2 + (y - cy) ** 2 > r * r + 1:
                    cut = True
            if cut:
                continue
            d_top = y if not up else 99
            d_left = x if not left else 99
            d_right = last - x if not right else 99
            d_bottom = last - y if not down else 99
            depth = style.top_depth + (1 if (x * 7 + 3) % 5 == 0 else 0) - (1 if (x * 3) % 7 == 0 else 0)
            if d_top < depth:
                colour = style.top(x, d_top)
            elif d_bottom < 2:
                colour = style.bottom(x, d_bottom) if style.bottom else (style.dark if d_bottom == 0 else mix(
                    style.dark, style.fill(x, y), 0.5))
            elif d_left < 2:
                colour = style.light if d_left == 0 else mix(style.light, style.fill(x, y), 0.5)
            elif d_right < 2:
                colour = style.dark if d_right == 0 else mix(style.dark, style.fill(x, y), 0.5)
            else:
                colour = style.fill(x, y)
                # Inner corners: a small notch of rim where the diagonal is open.
                for (ix, iy), on in inner.items():
                    if not on:
                        continue
                    dx = x if ix == 0 else last - x
                    dy = y if iy == 0 else last - y
                    if dx + dy < 3:
                        colour = style.dark if iy == 1 or ix == 1 else style.light
                        if iy == 0 and style.top_depth > 2:
                            colour = style.top(x, 0)
            c.set(x, y, colour)
    return c


def edge_sheet(style):
    rows = (len(EDGE_MASKS) + SHEET_COLUMNS - 1) // SHEET_COLUMNS
    sheet = Canvas(SHEET_COLUMNS * TILE, rows * TILE)
    for i, mask in enumerate(EDGE_MASKS):
        sheet.blit(edge_tile(style, mask), (i % SHEET_COLUMNS) * TILE, (i // SHEET_COLUMNS) * TILE)
    return sheet


# ---------------------------------------------------------------------------
# Fills and tops


def speckled(base, spots, seed, amount):
    noise = periodic_noise(seed)

    def fill(x, y):
        v = noise[y % TILE][x % TILE]
        if v < amount:
            return spots
        if v > 1 - amount * 0.6:
            return mix(base, (255, 255, 255), 0.12)
        return base

    return fill


def bricks(mortar, brick, light, dark, course=8, length=16):
    def fill(x, y):
        row = y // course
        xo = (x + (length // 2 if row % 2 else 0)) % length
        yo = y % course
        if yo == course - 1 or xo == length - 1:
            return mortar
        if yo == 0 or xo == 0:
            return light
        if yo == course - 2 or xo == length - 2:
            return dark
        return brick

    return fill


def plates(base, seam, rivet, light):
    def fill(x, y):
        xo, yo = x % 16, y % 16
        if xo == 15 or yo == 15:
            return seam
        if xo == 0 or yo == 0:
            return light
        if (xo, yo) in ((2, 2), (13, 2), (2, 13), (13, 13)):
            return rivet
        return base

    return fill


def layered_top(colours, blades=None):
    """Bands of colours down from an open top; blades(x, d) may override."""

    def top(x, d):
        if blades is not None:
            c = blades(x, d)
            if c is not None:
                return c
        return colours[min(d, len(colours) - 1)]

    return top


def grass_blades(x, d):
    if d == 0 and x % 3 == 1:
        return (150, 220, 90)
    if d >= 4 and (x * 5) % 7 < 2:
        return (70, 140, 50)
    return None


def stripes(x, d):
    return (250, 200, 30) if ((x + d) // 4) % 2 == 0 else (40, 40, 46)


STYLES = {
    "meadow": Style(speckled((158, 104, 62), (122, 78, 44), 21, 0.14),
                    layered_top([(120, 200, 70), (96, 180, 56), (84, 164, 50), (74, 148, 46), (66, 130, 44),
                                 (70, 110, 44)], grass_blades), 6, (204, 150, 96), (92, 58, 34)),
    "town": Style(bricks((110, 96, 90), (176, 84, 62), (214, 128, 96), (136, 60, 46)),
                  layered_top([(226, 222, 210), (196, 192, 182), (160, 156, 150), (120, 116, 112)]), 4,
                  (226, 222, 210), (84, 60, 56)),
    "lagoon": Style(speckled((230, 204, 146), (200, 170, 112), 33, 0.18),
                    layered_top([(250, 236, 190), (240, 222, 170), (226, 200, 140)]), 3,
                    (250, 236, 190), (170, 134, 84)),
    "factory": Style(plates((128, 136, 150), (70, 76, 88), (200, 206, 216), (168, 176, 190)),
                     layered_top([], stripes), 4, (178, 186, 200), (56, 60, 72)),
    "caves": Style(speckled((86, 74, 96), (60, 50, 70), 47, 0.2),
                   layered_top([(96, 140, 90), (70, 110, 70), (60, 84, 64)]), 3, (118, 106, 130),
                   (40, 32, 48)),
    "sky": Style(speckled((236, 242, 252), (210, 224, 246), 59, 0.12),
                 layered_top([(255, 255, 255), (250, 252, 255), (244, 248, 255)]), 3, (255, 255, 255),
                 (170, 190, 226), radius=7),
    "castle": Style(bricks((92, 92, 104), (150, 150, 162), (186, 186, 198), (118, 118, 130), course=16,
                           length=16),
                    layered_top([(250, 250, 255), (236, 240, 250), (214, 222, 238), (170, 176, 196)]), 4,
                    (190, 190, 204), (70, 70, 84)),
}

# The accent each set's other pictures lean toward, and how far.
TONES = {
    "meadow": ((120, 200, 70), 0.0),
    "town": ((176, 84, 62), 0.18),
    "lagoon": ((40, 190, 200), 0.18),
    "factory": ((128, 136, 150), 0.25),
    "caves": ((86, 74, 96), 0.35),
    "sky": ((220, 236, 255), 0.25),
    "castle": ((150, 150, 162), 0.25),
}


def breakable_style(style, name):
    tone, _ = TONES[name]
    brick = mix((200, 120, 70), tone, 0.35)
    crack_noise = periodic_noise(77)
    base = bricks(scale(brick, 0.55), brick, mix(brick, (255, 255, 255), 0.3), scale(brick, 0.75))

    def fill(x, y):
        # Cracks along a fixed zigzag say "this one breaks".
        if abs(((x + y * 2) % 32) - 16) < 1 and crack_noise[y][x] < 0.8:
            return INK
        return base(x, y)

    return Style(fill, lambda x, d: style.light, 0, mix(brick, (255, 255, 255), 0.4), scale(brick, 0.5))


def toned(canvas, name, additive=False):
    tone, amount = TONES[name]
    out = Canvas(canvas.width, canvas.height)
    for y in range(canvas.height):
        for x in range(canvas.width):
            c = canvas.pixels[y][x]
            if c is None:
                continue
            if additive:
                # Water is added onto what lies behind: keep it dark.
                c = mix(c, scale(tone, 0.25), amount)
            elif c != INK:
                c = mix(c, tone, amount)
            out.pixels[y][x] = c
    return out


def tile_sets(walls):
    """{set: {kind: canvas}} for every tile set."""
    sets = {}
    for name, style in STYLES.items():
        kinds = {1: edge_sheet(style), 6: edge_sheet(breakable_style(style, name))}
        for kind, pic in walls.items():
            if kind not in kinds:
                kinds[kind] = toned(pic, name, additive=kind == 2)
        sets[name] = kinds
    return sets


# ---------------------------------------------------------------------------
# Backdrops: each tiles sideways; black (None) shows what lies behind


def ridge(width, height, base, amps, seed):
    """A periodic skyline: the height above the bottom at each x."""
    rng = Rng(seed)
    phases = [rng.uniform() * 2 * math.pi for _ in amps]
    return [base + sum(a * math.sin(2 * math.pi * (k + 1) * x / width + p) for k, (a, p) in
                       enumerate(zip(amps, phases))) for x in range(width)]


def hills(width, height, colour, light, amps, seed, base):
    c = Canvas(width, height)
    tops = ridge(width, height, base, amps, seed)
    for x in range(width):
        top = height - int(tops[x])
        for y in range(max(0, top), height):
            c.set(x, y, light if y - top < 2 else mix(colour, scale(colour, 0.8), (y - top) / height))
    return c


def clouds(width, height, colour, shade, count, seed):
    c = Canvas(width, height)
    rng = Rng(seed)
    for _ in range(count):
        cx = rng.below(width)
        cy = 20 + rng.below(max(1, height - 40))
        for i in range(4):
            rx = 14 + rng.below(18)
            ry = 8 + rng.below(8)
            ox = cx + i * 16 - 24
            for dx in (-width, 0, width):
                c.ellipse(ox + dx, cy - (i % 2) * 6, rx, ry,
                          lambda x, y, u, v: shade if v > 0.45 else colour)
    return c


def skyline(width, height, colour, light, seed, kind):
    """Towers, houses or chimneys along the bottom."""
    c = Canvas(width, height)
    rng = Rng(seed)
    x = 0
    while x < width:
        w = 20 + rng.below(40)
        h = height // 3 + rng.below(height * 2 // 3 - 10)
        top = height - h
        c.rect(x, top, min(width, x + w), height, colour)
        if kind == "castle":
            for bx in range(x, min(width, x + w), 8):
                c.rect(bx, top - 6, min(width, bx + 4), top, colour)
        elif kind == "town":
            for i in range(w // 2 + 1):
                c.rect(x + i, top - min(i, w - i) // 2, x + i + 1, top, scale(colour, 0.85))
        elif kind == "factory":
            cx = x + w // 2
            c.rect(cx - 3, top - 30, cx + 3, top, colour)
            c.rect(cx - 4, top - 32, cx + 4, top - 28, light)
        # Lit windows.
        for wy in range(top + 8, height - 6, 14):
            for wx in range(x + 5, x + w - 6, 10):
                if rng.below(3) == 0:
                    c.rect(wx, wy, wx + 3, wy + 5, light)
        x += w + rng.below(12)
    return c


def stalactites(width, height, colour, light, seed):
    c = Canvas(width, height)
    tops = ridge(width, height, height * 0.35, (10, 6, 3), seed)
    rng = Rng(seed + 1)
    spikes = {}
    for _ in range(width // 24):
        spikes[rng.below(width)] = 20 + rng.below(height // 2)
    for x in range(width):
        depth = int(tops[x])
        for sx, sl in spikes.items():
            dist = min(abs(x - sx), width - abs(x - sx))
            if dist < 8:
                depth = max(depth, int(tops[x] + sl * (1 - dist / 8)))
        for y in range(0, min(height, depth)):
            c.set(x, y, light if depth - y < 2 else colour)
    return c


def backdrops():
    """{name: canvas}"""
    return {
        "meadow-far": hills(512, 200, (150, 200, 170), (176, 220, 190), (22, 12, 6), 5, 110),
        "meadow-near": hills(512, 140, (84, 160, 70), (120, 196, 90), (18, 9, 4), 9, 70),
        "clouds": clouds(512, 180, (250, 252, 255), (214, 226, 244), 6, 13),
        "town-far": skyline(512, 220, (150, 130, 150), (240, 220, 150), 17, "town"),
        "town-near": skyline(512, 150, (110, 86, 96), (255, 226, 140), 19, "town"),
        "lagoon-far": hills(512, 120, (90, 150, 170), (140, 190, 200), (12, 8, 4), 23, 50),
        "lagoon-sea": hills(512, 80, (30, 120, 170), (160, 220, 240), (2, 1, 1), 29, 56),
        "factory-far": skyline(512, 260, (96, 96, 110), (230, 180, 90), 31, "factory"),
        "factory-near": skyline(512, 160, (70, 70, 84), (250, 200, 80), 37, "factory"),
        "caves-roof": stalactites(512, 200, (52, 44, 62), (74, 64, 86), 41),
        "caves-floor": hills(512, 140, (44, 38, 54), (66, 58, 80), (16, 10, 5), 43, 70),
        "sky-far": clouds(512, 260, (236, 244, 255), (200, 214, 240), 8, 47),
        "castle-far": skyline(512, 260, (110, 110, 140), (250, 220, 130), 53, "castle"),
        "castle-near": hills(512, 100, (70, 80, 90), (100, 110, 120), (10, 6, 3), 59, 50),
    }


def bmp8(canvas):
    """Uncompressed 8-bit BMP with a palette when the picture has at most 256
    colours (these have a few dozen), so the looks stay small on disk; 24-bit
    otherwise. Transparent pixels are black in either."""
    from make_art import bmp24, visible
    import struct

    colours = sorted(set(visible(c) for row in canvas.pixels for c in row))
    if len(colours) > 256:
        return bmp24(canvas)
    index = {c: i for i, c in enumerate(colours)}
    w, h = canvas.width, canvas.height
    row_size = (w + 3) & ~3
    image_size = row_size * h
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + image_size, 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, image_size, 2835, 2835, len(colours), 0)
    rows = []
    for y in range(h - 1, -1, -1):
        row = bytes(index[visible(c)] for c in canvas.pixels[y])
        rows.append(row + b"\0" * (row_size - len(row)))
    return header + info + palette + b"".join(rows)


# ---------------------------------------------------------------------------
# The full game's further effects, synthesized like the two of make_art.py:
# 16-bit mono at its RATE, floats in -1..1 here.


def tone(notes, wave="square", volume=0.45, decay=6.0):
    """notes: [(seconds, start Hz, end Hz)] one after another."""
    from make_art import RATE

    out = []
    phase = 0.0
    for length, f0, f1 in notes:
        count = int(RATE * length)
        for i in range(count):
            t = i / RATE
            f = f0 * (f1 / f0) ** (i / max(1, count - 1))
            phase += f / RATE
            p = phase % 1.0
            if wave == "square":
                v = math.tanh(5 * math.sin(2 * math.pi * p)) * 0.7
            elif wave == "triangle":
                v = 4 * abs(p - 0.5) - 1
            else:
                v = math.sin(2 * math.pi * p)
            fade = min(1.0, i / (RATE * 0.003), (count - 1 - i) / (RATE * 0.01))
            out.append(v * volume * math.exp(-t * decay) * fade)
    return out


def noise_burst(length, cutoff, volume, seed):
    from make_art import RATE

    rng = Rng(seed)
    out = []
    low = 0.0
    count = int(RATE * length)
    for i in range(count):
        low += cutoff * (rng.uniform() * 2 - 1 - low)
        out.append(low * volume * (1 - i / count))
    return out


def effects():
    """{file name in wave/: samples}"""
    return {
        "jump": tone([(0.14, 300, 720)], "square", 0.35, 8),
        "spring": tone([(0.08, 200, 900), (0.2, 900, 500)], "triangle", 0.5, 5),
        "heal": tone([(0.07, 523, 523), (0.07, 659, 659), (0.07, 784, 784), (0.16, 1047, 1047)], "sine", 0.5,
                     2),
        "checkpoint": tone([(0.1, 784, 784), (0.22, 1175, 1175)], "triangle", 0.5, 3),
        "clear": tone([(0.1, 523, 523), (0.1, 659, 659), (0.1, 784, 784), (0.1, 1047, 1047),
                       (0.35, 1319, 1319)], "square", 0.3, 1.2),
        "fall": tone([(0.7, 700, 90)], "triangle", 0.5, 1.5),
        "move": tone([(0.04, 880, 880)], "square", 0.25, 20),
        "choose": tone([(0.05, 660, 660), (0.1, 990, 990)], "square", 0.3, 8),
    }
