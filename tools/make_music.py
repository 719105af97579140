#!/usr/bin/env python3
"""Writes the full game's music: one track for each tile set, one for the
title and one for the ending.

    python3 tools/make_music.py [--data DIR] [--keep DIR]

Each track's notes are written here (a chord progression, a bass line, a
melody drawn from the chords by a fixed-seed generator, drums), saved as a
MIDI file, rendered by fluidsynth with Debian's General MIDI soundfont
(package fluid-soundfont-gm) and encoded as Ogg Vorbis by oggenc (package
vorbis-tools) into DIR/music/NAME.ogg. The notes that ring on past the last
bar are mixed back into the first, and the track is cut to exactly its bars,
so it loops without a gap or a click.

Only art time needs fluidsynth and oggenc: the tracks are committed, and
building and playing need neither. --keep DIR leaves the MIDI and wave files
there to listen to.
"""

import argparse
import array
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 44100
TICKS = 480  # per beat


class Rng:
    """xorshift32, as make_art.py uses, so every run writes the same notes."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        s = self.state
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.state = s
        return s

    def below(self, n):
        return self.next() % n


# name: tempo, key (MIDI note of the tonic), scale steps, chords as scale
# degrees, programs (lead, pad, bass), drums, seed
MAJOR = (0, 2, 4, 5, 7, 9, 11)
MINOR = (0, 2, 3, 5, 7, 8, 10)
DORIAN = (0, 2, 3, 5, 7, 9, 10)

TRACKS = {
    "meadow": (132, 60, MAJOR, (0, 3, 4, 0, 5, 3, 4, 4), (73, 48, 33), "march", 3),
    "town": (120, 62, MAJOR, (0, 5, 1, 4, 0, 5, 3, 4), (11, 0, 32), "swing", 5),
    "lagoon": (104, 57, MAJOR, (0, 3, 0, 4, 5, 3, 1, 4), (108, 46, 32), "calm", 7),
    "factory": (140, 50, DORIAN, (0, 0, 6, 3, 0, 0, 4, 6), (81, 19, 38), "drive", 11),
    "caves": (84, 52, MINOR, (0, 5, 3, 4, 0, 5, 6, 4), (12, 89, 43), "sparse", 13),
    "sky": (112, 65, MAJOR, (0, 4, 5, 3, 0, 4, 3, 4), (10, 91, 33), "calm", 17),
    "castle": (116, 55, MINOR, (0, 5, 2, 6, 0, 3, 4, 4), (60, 49, 43), "march", 19),
    "title": (124, 60, MAJOR, (0, 4, 5, 3, 0, 4, 3, 4), (80, 48, 38), "drive", 23),
    "ending": (96, 60, MAJOR, (3, 4, 2, 5, 3, 4, 0, 0), (46, 49, 32), "calm", 29),
}

BARS_PER_CHORD = 2


def note_of(key, steps, degree, octave=0):
    return key + 12 * (octave + degree // 7) + steps[degree % 7]


def compose(name):
    """[(start tick, channel, note, velocity, length ticks)] and the length."""
    tempo, key, steps, chords, programs, drums, seed = TRACKS[name]
    rng = Rng(seed)
    bar = 4 * TICKS
    events = []
    # A melody motif for each half, varied on repeats.
    motifs = [[rng.below(5) for _ in range(8)] for _ in range(2)]
    rhythms = [[(2, 1, 1, 2, 1, 1, 2, 2), (1, 1, 2, 1, 1, 2, 4, 4)][rng.below(2)] for _ in range(2)]
    for ci, degree in enumerate(chords):
        start = ci * BARS_PER_CHORD * bar
        triad = [degree, degree + 2, degree + 4]
        # Pad: the chord held over both bars.
        for d in triad:
            events.append((start, 1, note_of(key, steps, d, 0), 52, BARS_PER_CHORD * bar - 10))
        # Bass: root and fifth in eighths or quarters.
        step = TICKS // 2 if drums in ("drive", "swing") else TICKS
        t = 0
        i = 0
        while t < BARS_PER_CHORD * bar:
            d = degree if i % 4 != 2 else degree + 4
            events.append((start + t, 2, note_of(key, steps, d, -2), 88, step - 20))
            t += step
            i += 1
        # Melody over the chord tones and the notes between them.
        half = ci * 2 // len(chords)
        motif = motifs[half]
        rhythm = rhythms[half]
        t = 0
        j = 0
        while t < BARS_PER_CHORD * bar:
            length = rhythm[j % len(rhythm)] * TICKS // 2
            if drums == "sparse" and j % 2 == 1:
                t += length
                j += 1
                continue
            m = motif[j % len(motif)] + (rng.below(3) - 1 if ci % 2 else 0)
            d = degree + [0, 2, 4, 7, 5, 1, 3][m % 7]
            events.append((start + t, 0, note_of(key, steps, d, 1), 96, length - 30))
            t += length
            j += 1
    total = len(chords) * BARS_PER_CHORD * bar
    # Drums on channel 10 (index 9).
    if drums != "sparse":
        for b in range(total // bar):
            for beat in range(4):
                t = b * bar + beat * TICKS
                if drums == "calm":
                    if beat in (0, 2):
                        events.append((t, 9, 42, 50, 100))
                    continue
                events.append((t, 9, 36 if beat in (0, 2) else 38, 90, 100))
                events.append((t, 9, 42, 60, 100))
                if drums in ("drive", "swing"):
                    events.append((t + (TICKS * 2 // 3 if drums == "swing" else TICKS // 2), 9, 42, 45, 100))
    return tempo, programs, events, total


def var_len(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def midi(tempo, programs, events):
    track = bytearray()
    timed = []
    us = 60000000 // tempo
    timed.append((0, 0, b"\xFF\x51\x03" + us.to_bytes(3, "big")))
    for channel, program in enumerate(programs):
        timed.append((0, 0, bytes((0xC0 | channel, program))))
    for start, channel, note, velocity, length in events:
        timed.append((start, 2, bytes((0x90 | channel, note, velocity))))
        timed.append((start + max(1, length), 1, bytes((0x80 | channel, note, 0))))
    timed.sort(key=lambda e: (e[0], e[1]))
    now = 0
    for t, _, data in timed:
        track += var_len(t - now) + data
        now = t
    track += b"\x00\xFF\x2F\x00"
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS)
    return header + b"MTrk" + struct.pack(">I", len(track)) + bytes(track)


def seamless(wav_in, wav_out, frames):
    """Cuts the render to frames and mixes what rang on beyond into the
    start, so the end runs into the beginning."""
    with wave.open(wav_in, "rb") as w:
        channels = w.getnchannels()
        data = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        data.byteswap()
    body = data[:frames * channels]
    tail = data[frames * channels:]
    body.extend([0] * (frames * channels - len(body)))
    mixed = [body[i] + (tail[i] if i < len(tail) else 0) for i in range(len(body))]
    # Every track as loud as the others, at a peak well below clipping.
    peak = max(1, max(abs(v) for v in mixed))
    gain = 24000.0 / peak
    body = array.array("h", (max(-32768, min(32767, int(round(v * gain)))) for v in mixed))
    if sys.byteorder == "big":
        body.byteswap()
    with wave.open(wav_out, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(body.tobytes())


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", default=os.path.join(here, os.pardir, "data"))
    parser.add_argument("--keep", help="leave the MIDI and wave files here")
    args = parser.parse_args()
    for tool in ("fluidsynth", "oggenc"):
        if shutil.which(tool) is None:
            sys.exit("make_music.py needs %s (apt-get install fluidsynth fluid-soundfont-gm vorbis-tools)" % tool)
    if not os.path.exists(SOUNDFONT):
        sys.exit("make_music.py needs %s (apt-get install fluid-soundfont-gm)" % SOUNDFONT)
    out_dir = os.path.join(args.data, "music")
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        work = args.keep or scratch
        os.makedirs(work, exist_ok=True)
        for name in TRACKS:
            tempo, programs, events, total = compose(name)
            mid = os.path.join(work, name + ".mid")
            with open(mid, "wb") as f:
                f.write(midi(tempo, programs, events))
            raw = os.path.join(work, name + "-render.wav")
            subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.3", "-r", str(RATE), "-F", raw, SOUNDFONT, mid],
                           check=True, stdout=subprocess.DEVNULL)
            frames = total * 60 * RATE // (TICKS * tempo)
            loop = os.path.join(work, name + ".wav")
            seamless(raw, loop, frames)
            ogg = os.path.join(out_dir, name + ".ogg")
            subprocess.run(["oggenc", "-Q", "-q", "1", "--serial", "1", "-o", ogg, loop], check=True)
            print("%s: %.1f s, %d bytes" % (ogg, frames / RATE, os.path.getsize(ogg)))


if __name__ == "__main__":
    main()
