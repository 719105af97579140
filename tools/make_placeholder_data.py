#!/usr/bin/env python3
"""Writes the placeholder data set into data/: one small stage, plain
pictures and two short beeps, so the game starts before the real content
exists. Standard library only; the output is the same on every run.

    python3 tools/make_placeholder_data.py [DATA_DIR]
"""

import math
import os
import struct
import sys

BLACK = (0, 0, 0)  # the transparent colour of every picture


def bmp24(width, height, pixel):
    """An uncompressed 24-bit BMP; pixel(x, y) gives (r, g, b), y downward."""
    row_size = (width * 3 + 3) & ~3
    image_size = row_size * height
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + image_size, 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, image_size, 2835, 2835, 0, 0)
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        rows.append(bytes(row))
    return header + info + b"".join(rows)


def block(colour, border=None):
    """A square tile in one colour, with an optional frame in another."""
    def pixel(x, y):
        if border is not None and (x in (0, 31) or y in (0, 31)):
            return border
        return colour
    return pixel


def disc(colour, size, mark=None):
    """A disc on black (transparent) corners; mark draws a stripe so the
    rolling shows."""
    r = size / 2.0

    def pixel(x, y):
        dx, dy = x + 0.5 - r, y + 0.5 - r
        if dx * dx + dy * dy > r * r:
            return BLACK
        if mark is not None and abs(dx) < 3:
            return mark
        return colour
    return pixel


def wav16(frequency, milliseconds, rate=22050, volume=0.3):
    """A short mono 16-bit PCM beep with a quick fade in and out."""
    count = rate * milliseconds // 1000
    fade = rate // 200
    samples = bytearray()
    for i in range(count):
        envelope = min(1.0, i / fade, (count - 1 - i) / fade)
        value = round(32767 * volume * envelope * math.sin(2 * math.pi * frequency * i / rate))
        samples += struct.pack("<h", value)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(samples)) + samples
    return b"RIFF" + struct.pack("<I", len(body)) + body


# The one stage: a floor across one screen, a few tiles of each everyday
# kind, one walker, the goal at the right.
MAP_PARAMETERS = [
    ("gravity x100", 40),
    ("jump power x10", 90),
    ("damage", 50),
    ("acceleration x100", 20),
    ("speed limit", 20),
]


def map_text():
    lines = []
    for label, value in MAP_PARAMETERS:  # lines 0..9
        lines += [label, str(value)]
    lines += ["ball start x, y", "100", "440"]  # lines 10..12
    lines += ["fall limit x100", "800"]  # lines 13..14
    lines += ["life drain x10", "1"]  # lines 15..16
    lines += ["walls: x, y, kind"]  # line 17
    walls = [(x, 536, 1) for x in range(0, 800, 32)]  # the floor
    walls += [(0, y, 1) for y in range(344, 536, 32)]  # a post at the left
    walls += [(768, y, 1) for y in range(344, 536, 32)]  # and at the right
    walls += [(256, 440, 6), (288, 440, 4), (480, 504, 2), (512, 504, 2), (704, 504, 7)]
    lines += ["%d,%d,%d" % w for w in walls]
    return "\r\n".join(lines) + "\r\n"


def enemy_text():
    return "enemies: x, y, kind\r\n600,504,2\r\n"


PLACEHOLDER_NOTE = """PLACEHOLDER DATA

Everything in this folder is a stand-in, made by tools/make_placeholder_data.py
so the game starts before its real stages, pictures and sounds exist: one
small stage, plain one-colour pictures (black is transparent) and two short
beeps. Replace it with the real content; do not build on its look or layout.
"""


def write(root, name, data):
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    write(root, "PLACEHOLDER.txt", PLACEHOLDER_NOTE.encode("ascii"))
    write(root, "Map1.txt", map_text().encode("ascii"))
    write(root, "Enemy1.txt", enemy_text().encode("ascii"))

    enemy_colours = [(230, 120, 30), (200, 40, 160), (120, 80, 40), (90, 200, 90), (250, 230, 40), (60, 60, 220)]
    for n, colour in enumerate(enemy_colours, start=1):
        write(root, "pic/E%d.bmp" % n, bmp24(32, 32, disc(colour, 32)))
    # The crusher: a column 50 wide whose height sets its bottom line.
    write(root, "pic/E7.bmp", bmp24(50, 120, lambda x, y: (110, 110, 130) if y < 112 else (60, 60, 70)))
    write(root, "pic/ball1.bmp", bmp24(32, 32, disc((240, 240, 250), 32, mark=(220, 40, 40))))

    wall_tiles = {
        1: block((150, 100, 60), border=(90, 60, 30)),    # solid block
        2: block((20, 60, 160)),                          # water
        3: block((200, 30, 30), border=(250, 220, 0)),    # hazard
        4: disc((80, 220, 120), 32),                      # heal item
        5: block((240, 150, 200), border=(160, 60, 120)), # bouncer
        6: block((190, 170, 120), border=(120, 100, 60)), # breakable block
        7: block((250, 210, 40), border=(255, 255, 255)), # goal
        8: block((120, 120, 120), border=(60, 200, 200)), # conveyor
        9: block((120, 120, 120), border=(200, 60, 200)), # conveyor
        10: block((60, 160, 60), border=(200, 255, 200)), # spring
    }
    for n, pixel in wall_tiles.items():
        write(root, "pic/W%d.bmp" % n, bmp24(32, 32, pixel))

    def menu(x, y):
        if 150 <= x < 650 and 120 <= y < 220:
            return (250, 250, 250)
        return (30, 90, 160)
    write(root, "Menu.bmp", bmp24(800, 600, menu))

    write(root, "wave/S0.wav", wav16(880, 120))
    write(root, "wave/S1.wav", wav16(220, 180))


if __name__ == "__main__":
    main()
