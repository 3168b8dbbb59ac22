"""Bombs: the falling whistle (short and long) and three blasts."""
import numpy as np

from . import synth as s
from .synth import RATE


def falling(dur, f0, f1):
    t = s.t_axis(dur)
    f = f0 * (f1 / f0) ** (t / dur)
    tone = s.osc(f, dur) + 0.15 * s.osc(f * 2.01, dur)
    air = s.bandpass(s.noise(dur, 9), 1500, 5000) * 0.15
    e = s.env_adsr(len(t), 0.05, 0.1, 0.9, min(0.12, dur * 0.2))
    return s.fade(s.normalize((tone + air) * e, 0.75))


def blast(seed):
    r = s.rng(seed)
    dur = 1.1 + 0.2 * r.uniform()
    n = int(dur * RATE)
    boom = s.osc(s.sine_sweep(95 + 15 * r.uniform(), 32, dur, "exp")[1], dur) * s.env_exp(n, 0.28)
    nz = s.noise(dur, seed + 40)
    rumble = s.lowpass_fixed(nz, 500 + 150 * r.uniform()) * s.env_exp(n, 0.35, attack=0.004) * 4
    crack = s.bandpass(s.noise(0.12, seed + 41), 800, 7000) * s.env_exp(int(0.12 * RATE), 0.03)
    crackle = []
    for k in range(10):
        c = s.bandpass(s.noise(0.02, seed * 100 + k), 2000, 8000) * s.env_exp(int(0.02 * RATE), 0.004)
        crackle.append((0.08 + 0.5 * r.uniform(), c * 0.3 * r.uniform()))
    out = s.mix((0, boom * 1.1), (0, rumble), (0, crack * 0.9), *crackle)
    return s.fade(s.normalize(s.soft_clip(out, 1.8), 0.9), fout=0.15)


SOUNDS = {
    "birds_sfx/bomb_drop/bomb_dropping_v2.wav": lambda: falling(0.45, 1900, 900),
    "birds_sfx/bomb_drop/bomb_dropping_v4.wav": lambda: falling(1.35, 2300, 450),
    "birds_sfx/bomb_blast/bomb_blast_v01.wav": lambda: blast(1),
    "birds_sfx/bomb_blast/bomb_blast_v02.wav": lambda: blast(2),
    "birds_sfx/bomb_blast/bomb_blast_v03.wav": lambda: blast(3),
}
