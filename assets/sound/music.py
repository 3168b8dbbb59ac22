"""The background music: a bright, bouncy loop in C major, 16 bars at 120 beats a minute (32 s).

Marimba melody, plucked bass, soft chord pads, light drums. Notes that ring past the end are
folded back onto the start, so the loop joins without a click. Written as a WAV, then encoded
to Ogg Vorbis (oggenc) and to AAC in an MP4 container (ffmpeg's own aac encoder).
"""
import os
import subprocess
import tempfile

import numpy as np

from . import synth as s
from .synth import RATE

BPM = 120
BEAT = 60.0 / BPM
BARS = 16
LENGTH = BARS * 4 * BEAT

# chords per bar: root (MIDI) and chord tones
CHORDS = ["C", "Am", "F", "G", "C", "Em", "F", "G", "Am", "F", "C", "G", "F", "G", "C", "G7"]
TONES = {"C": [60, 64, 67], "Am": [57, 60, 64], "F": [53, 57, 60], "G": [55, 59, 62], "Em": [52, 55, 59],
         "G7": [55, 59, 62, 65]}
SCALE = [0, 2, 4, 5, 7, 9, 11]

RHYTHMS = [  # (start beat, length beats) within a bar
    [(0, 1), (1, 0.5), (1.5, 0.5), (2, 1), (3, 1)],
    [(0, 0.5), (0.5, 0.5), (1, 1), (2, 0.5), (2.5, 0.5), (3, 1)],
    [(0, 1.5), (1.5, 0.5), (2, 2)],
    [(0, 0.5), (0.5, 0.5), (1, 0.5), (1.5, 0.5), (2, 1), (3, 0.5), (3.5, 0.5)],
]


def hz(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


def marimba(f, dur):
    t = s.t_axis(dur)
    e1 = np.exp(-t / 0.35)
    e4 = np.exp(-t / 0.06)
    x = np.sin(2 * np.pi * f * t) * e1 + 0.35 * np.sin(2 * np.pi * f * 4 * t) * e4 + \
        0.12 * np.sin(2 * np.pi * f * 10 * t) * np.exp(-t / 0.015)
    a = int(0.002 * RATE)
    x[:a] *= np.linspace(0, 1, a)
    return x


def pluck_bass(f, dur):
    t = s.t_axis(dur)
    x = sum(np.sin(2 * np.pi * f * k * t) / k ** 1.6 for k in range(1, 6)) * np.exp(-t / 0.25)
    a = int(0.004 * RATE)
    x[:a] *= np.linspace(0, 1, a)
    return x


def pad(freqs, dur):
    t = s.t_axis(dur)
    x = np.zeros(len(t))
    for f in freqs:
        for det in (-0.6, 0.6):
            x += np.sin(2 * np.pi * (f + det) * t) + 0.25 * np.sin(2 * np.pi * 2 * (f + det) * t)
    e = s.env_adsr(len(t), 0.25, 0.3, 0.7, 0.4)
    return x * e / (2 * len(freqs))


def kick():
    d = 0.25
    t = s.t_axis(d)
    f = 45 + 100 * np.exp(-t / 0.03)
    return np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.exp(-t / 0.09)


def hat(seed):
    d = 0.05
    nz = s.noise(d, seed)
    return (nz - np.convolve(nz, np.ones(4) / 4, mode="same")) * np.exp(-s.t_axis(d) / 0.012)


def snare(seed):
    d = 0.18
    nz = s.noise(d, seed)
    t = s.t_axis(d)
    return (0.6 * nz + 0.5 * np.sin(2 * np.pi * 190 * t)) * np.exp(-t / 0.05)


def compose():
    rng = np.random.default_rng(2024)
    total = int(LENGTH * RATE)
    out = np.zeros(total + int(3 * RATE))

    def add(at, x, g):
        i = int(at * RATE)
        out[i:i + len(x)] += x * g

    prev = 72
    for bar, ch in enumerate(CHORDS):
        t0 = bar * 4 * BEAT
        tones = TONES[ch]
        add(t0, pad([hz(m + 12) for m in tones[:3]], 4 * BEAT), 0.10)
        root = tones[0] - 12 if tones[0] >= 55 else tones[0]
        for b, m in [(0, root), (1.5, root + 7), (2, root), (3, root + 7 if bar % 2 else root + 12)]:
            add(t0 + b * BEAT, pluck_bass(hz(m - 12), BEAT * 1.2), 0.32)
        # drums
        for b in (0, 2):
            add(t0 + b * BEAT, kick(), 0.45)
        for b in (1, 3):
            add(t0 + b * BEAT, snare(bar * 10 + b), 0.12)
        for k in range(8):
            add(t0 + k * BEAT / 2, hat(bar * 100 + k), 0.05 if k % 2 else 0.08)
        # melody: phrases of 4 bars, the 4th bar of each phrase resolves on a long chord tone
        rhythm = RHYTHMS[(bar // 4 + bar) % len(RHYTHMS)] if bar % 4 != 3 else [(0, 1), (1, 1), (2, 2)]
        for k, (b, ln) in enumerate(rhythm):
            strong = b in (0, 2)
            if strong or rng.uniform() < 0.4:
                cands = [m + 12 * o for m in tones for o in (0, 1)]
            else:
                base = (prev // 12) * 12
                cands = [base + d for d in SCALE] + [base + 12 + d for d in SCALE]
            cands = [m for m in cands if 64 <= m <= 84]
            cands.sort(key=lambda m: abs(m - prev) + rng.uniform(0, 3))
            m = cands[0] if rng.uniform() < 0.7 else cands[min(1, len(cands) - 1)]
            if bar % 4 == 3 and k == len(rhythm) - 1:
                m = min([x + 12 for x in tones], key=lambda x: abs(x - prev))
            add(t0 + b * BEAT, marimba(hz(m), max(ln * BEAT, 0.5) + 0.4), 0.30)
            # an echo of the note an octave up, quietly, half a beat later
            add(t0 + (b + 0.5) * BEAT, marimba(hz(m + 12), 0.4), 0.06)
            prev = m
    # fold what rings past the end back onto the start: the loop joins seamlessly
    tail = out[total:]
    out = out[:total].copy()
    out[:len(tail)] += tail
    return s.normalize(out, 0.85)


def build(res, entries):
    samples = compose()
    pcm = (np.clip(samples, -1, 1) * 32767).astype("<i2")
    os.makedirs(os.path.join(res, "birds_sfx"), exist_ok=True)
    import wave
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "bg_music.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(pcm.tobytes())
        for e in entries:
            out = os.path.join(res, e["path"])
            if e["format"] == "ogg":
                subprocess.run(["oggenc", "-Q", "-q", "4", "-o", out, wav], check=True)
            elif e["format"] == "m4a":
                subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", wav, "-c:a", "aac",
                                "-b:a", "64k", "-movflags", "+faststart", out], check=True)
            else:
                raise SystemExit("music: cannot make %s" % e["path"])
