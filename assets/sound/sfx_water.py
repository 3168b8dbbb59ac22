"""Splashes: nine light ones (each drop falls a little differently) and one deep sinking plunge."""
import numpy as np

from . import synth as s
from .synth import RATE


def bubbles(r, count, lo, hi, spread):
    parts = []
    for k in range(count):
        d = 0.04 + 0.05 * r.uniform()
        f0 = lo + (hi - lo) * r.uniform()
        b = s.osc(s.sine_sweep(f0, f0 * (1.8 + r.uniform()), d, "exp")[1], d) * s.env_exp(int(d * RATE), d / 3)
        parts.append((spread * r.uniform(), b * (0.25 + 0.3 * r.uniform())))
    return parts


def light_splash(seed):
    r = s.rng(seed)
    dur = 0.32 + 0.1 * r.uniform()
    nz = s.noise(dur, seed)
    body = s.lowpass_fixed(s.bandpass(nz, 500 + 300 * r.uniform(), 3000 + 1000 * r.uniform()), 2600)
    body *= s.env_adsr(len(nz), 0.005, 0.06, 0.35, dur * 0.6)
    plop_d = 0.08
    plop = s.osc(s.sine_sweep(260 + 80 * r.uniform(), 700 + 200 * r.uniform(), plop_d, "exp")[1], plop_d)
    plop *= s.env_exp(len(plop), 0.03)
    parts = [(0, body * 1.8), (0, plop * 0.7)] + bubbles(r, 4, 500, 1100, dur * 0.8)
    return s.fade(s.normalize(s.mix(*parts), 0.8))


def deep_splash():
    r = s.rng(77)
    dur = 1.0
    nz = s.noise(dur, 5)
    body = s.lowpass_fixed(nz, 900) * s.env_adsr(len(nz), 0.01, 0.15, 0.4, 0.7) * 3
    whump = s.osc(s.sine_sweep(180, 55, 0.4, "exp")[1], 0.4) * s.env_exp(int(0.4 * RATE), 0.15)
    parts = [(0, body), (0, whump * 0.9)] + bubbles(r, 9, 220, 600, 0.8)
    return s.fade(s.normalize(s.mix(*parts), 0.85), fout=0.1)


SOUNDS = {"birds_sfx/splash_light/splash_light_v%02d.wav" % i: (lambda k: (lambda: light_splash(k)))(i)
          for i in range(1, 10)}
SOUNDS["birds_sfx/splash_deep.wav"] = deep_splash
