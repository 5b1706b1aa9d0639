#!/usr/bin/env python3
"""Makes the game's two sound clips, the button click and the background theme, as 16-bit
mono WAV files under assets/Audio/ (the paths the code names: "Audio/click", "Audio/bgm").

Standard-library Python only; the output is the same on every run. Run by hand and commit
its output:

    python3 tools/audio/make_audio.py [--out DIR]

The theme is a calm plucked melody on the pentatonic scale (a zither-like tone: a sine with two
overtones and a fast attack, fading out), over a soft drone, 16 bars (46 seconds) that loop without a seam.
"""
import io
import math
import os
import struct
import sys
import wave

# 11025 samples a second: the highest overtone of the melody is below 3.2 kHz, and the theme
# stays about a megabyte.
RATE = 11025
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import outputs  # noqa: E402  (tools/outputs.py: the generators' way of writing)

# Where the clips go, under the repository or --out.
AUDIO_REL = os.path.join("assets", "Audio")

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


def write(root, name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = min(1.0, 0.9 / peak)
    data = io.BytesIO()
    with wave.open(data, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(s * scale * 32767))) for s in samples))
    outputs.write(os.path.join(root, AUDIO_REL, name), data.getvalue())
    print(os.path.join(AUDIO_REL, name), len(samples) / RATE, "s")


if __name__ == "__main__":
    root = outputs.out_root(__doc__)
    write(root, "click.wav", click())
    write(root, "bgm.wav", theme())
