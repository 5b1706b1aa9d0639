#!/usr/bin/env python3
"""Makes the game's two sound clips, the button click and the background theme, as 16-bit
mono WAV files under assets/Audio/ (the paths the code names: "Audio/click", "Audio/bgm").

Standard-library Python only; the output is the same on every run. Run by hand and commit
its output:

    python3 tools/audio/make_audio.py

The theme is a calm plucked melody on the pentatonic scale (a zither-like tone: a sine with two
overtones and a fast attack, fading out), over a soft drone, 16 bars (46 seconds) that loop without a seam.
"""
import math
import os
import struct
import wave

# 11025 samples a second: the highest overtone of the melody is below 3.2 kHz, and the theme
# stays about a megabyte.
RATE = 11025
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "assets", "Audio")

# Pentatonic steps (gong, shang, jue, zhi, yu) on D, in semitones above D4.
SCALE = [0, 2, 4, 7, 9, 12, 14, 16, 19, 21]
D4 = 293.66

# The melody: (scale index, beats); -1 is a rest. 4 beats a bar, 16 bars at 84 beats a minute.
MELODY = [
    (4, 1), (3, 1), (2, 2), (1, 1), (2, 1), (4, 2),
    (5, 1.5), (4, 0.5), (3, 1), (2, 1), (3, 4),
    (2, 1), (1, 1), (0, 2), (1, 1), (2, 1), (3, 2),
    (4, 3), (-1, 1), (5, 1), (6, 1), (5, 2),
    (4, 1), (5, 1), (7, 2), (6, 1), (5, 1), (4, 2),
    (3, 1.5), (2, 0.5), (1, 1), (2, 1), (3, 4),
    (2, 1), (3, 1), (4, 1), (3, 1), (2, 2), (1, 2),
    (0, 3), (-1, 1), (0, 4),
]
BEAT = 60.0 / 84.0


def pluck(freq, seconds, gain):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / 0.008) * math.exp(-t * 3.2)
        s = (math.sin(2 * math.pi * freq * t)
             + 0.35 * math.sin(4 * math.pi * freq * t)
             + 0.12 * math.sin(6 * math.pi * freq * t))
        out.append(gain * env * s)
    return out


def mix_into(buf, start, samples):
    for i, s in enumerate(samples):
        j = start + i
        if j >= len(buf):
            j -= len(buf)  # the tail of the last note rings into the start: a seamless loop
        buf[j] += s


def theme():
    beats = sum(b for _, b in MELODY)
    total = int(beats * BEAT * RATE)
    buf = [0.0] * total
    pos = 0.0
    for step, b in MELODY:
        if step >= 0:
            freq = D4 * 2 ** (SCALE[step] / 12)
            mix_into(buf, int(pos * BEAT * RATE), pluck(freq, 2.5, 0.28))
        pos += b
    # A soft drone on D3 and A3 that breathes once every two bars.
    for i in range(total):
        t = i / RATE
        breath = 0.5 + 0.5 * math.sin(2 * math.pi * t / (8 * BEAT))
        buf[i] += 0.05 * breath * (math.sin(2 * math.pi * D4 / 2 * t) + 0.6 * math.sin(2 * math.pi * D4 * 0.75 * t))
    return buf


def click():
    n = int(0.04 * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        env = math.exp(-t * 140)
        out.append(0.6 * env * (math.sin(2 * math.pi * 1800 * t) + 0.4 * math.sin(2 * math.pi * 3100 * t)))
    return out


def write(name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = min(1.0, 0.9 / peak)
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(s * scale * 32767))) for s in samples))
    print(os.path.relpath(path, os.path.join(HERE, "..", "..")), len(samples) / RATE, "s")


if __name__ == "__main__":
    write("click.wav", click())
    write("bgm.wav", theme())
