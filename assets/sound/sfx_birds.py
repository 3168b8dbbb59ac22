"""Bird voices: the killers' wild screams, the other birds' softer squawks, the yelp of a
killer hit in the tail and the baby's cry."""
import numpy as np

from . import synth as s
from .synth import RATE


def voice(contour, dur, formants, rough, seed, shape="saw", vib=(6.0, 0.02)):
    """A throat: an oscillator following a pitch contour [(time 0..1, Hz)], shaped by resonators."""
    t = s.t_axis(dur)
    xs, fs = zip(*contour)
    f = np.interp(t / dur, xs, fs) * (1 + vib[1] * np.sin(2 * np.pi * vib[0] * t))
    src = s.osc(f, dur, shape)
    if rough:
        src = src * (1 + rough * s.lowpass_fixed(s.noise(dur, seed), 300) * 3)
    out = sum(g * s.resonator(src, fc, q) for fc, q, g in formants)
    return out


def wild_scream(seed):
    """A crow-like, rasping CAAAW."""
    r = s.rng(seed)
    dur = 0.55 + 0.12 * r.uniform()
    p = 430 + 90 * r.uniform()
    contour = [(0, p * 0.8), (0.12, p * 1.35), (0.5, p * 1.2), (1, p * 0.75)]
    v = voice(contour, dur, [(1000 + 150 * r.uniform(), 5, 1.0), (1700 + 200 * r.uniform(), 6, 0.7),
                             (2900, 8, 0.35)], 0.6, seed, vib=(22 + 6 * r.uniform(), 0.03))
    e = s.env_adsr(len(v), 0.02, 0.08, 0.75, dur * 0.45)
    return s.fade(s.normalize(s.soft_clip(s.normalize(v * e), 2.2), 0.85))


def wildless_scream(seed):
    """A shorter, higher, rounder squawk, with no rasp."""
    r = s.rng(seed)
    dur = 0.36 + 0.08 * r.uniform()
    p = 820 + 160 * r.uniform()
    contour = [(0, p * 0.9), (0.2, p * 1.3), (1, p * 0.85)]
    v = voice(contour, dur, [(1300 + 200 * r.uniform(), 4, 1.0), (2600, 6, 0.5)], 0.0, seed, shape="tri",
              vib=(9, 0.02))
    e = s.env_adsr(len(v), 0.015, 0.06, 0.7, dur * 0.5)
    return s.fade(s.normalize(v * e, 0.8))


def tail_hit():
    """A startled, angry RAK!"""
    dur = 0.3
    v = voice([(0, 900), (0.15, 1100), (1, 520)], dur, [(1100, 5, 1.0), (2000, 6, 0.6)], 0.8, 31,
              vib=(30, 0.04))
    e = s.env_adsr(len(v), 0.005, 0.05, 0.7, 0.15)
    return s.fade(s.normalize(s.soft_clip(s.normalize(v * e), 2.5), 0.85))


def baby_cry():
    """Two thin, sad cheeps."""
    parts = []
    for k, (f0, f1) in enumerate([(2600, 3300), (3000, 2200)]):
        d = 0.16
        t = s.t_axis(d)
        f = np.interp(t / d, [0, 0.3, 1], [f0, f1, f1 * 0.92])
        c = (s.osc(f, d) + 0.2 * s.osc(f * 2, d)) * s.env_adsr(len(t), 0.01, 0.03, 0.7, 0.06)
        parts.append((k * 0.2, c))
    return s.fade(s.normalize(s.mix(*parts), 0.75))


SOUNDS = {"birds_sfx/wildbird/scream_wildbird_v%d.wav" % i: (lambda k: (lambda: wild_scream(k)))(i)
          for i in range(1, 5)}
SOUNDS.update({"birds_sfx/wildlessbird/scream_wildless_bird%s.wav" % suf: (lambda k: (lambda: wildless_scream(k)))(i)
               for i, suf in enumerate(["", "_2", "_3", "_4"], start=1)})
SOUNDS["birds_sfx/scream_tailhit.wav"] = tail_hit
SOUNDS["birds_sfx/scream_cutebird.wav"] = baby_cry
