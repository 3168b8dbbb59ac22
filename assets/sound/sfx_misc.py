"""The bow's shot, eggs dropping and breaking, and the fish's little song of joy."""
import numpy as np

from . import synth as s
from .synth import RATE


def arrow_shot():
    """A taut string's twang under a quick whoosh."""
    dur = 0.42
    n = int(dur * RATE)
    t = s.t_axis(dur)
    f = 150 * (1 + 0.5 * np.exp(-t / 0.015))
    twang = sum(s.osc(f * k, dur) / k ** 1.2 for k in range(1, 7)) * s.env_exp(n, 0.09)
    wn = s.noise(0.3, 1)
    whoosh = s.bandpass(wn, 900, 3500) * np.sin(np.linspace(0, np.pi, len(wn))) ** 2 * 1.6
    thock = s.osc(s.sine_sweep(420, 140, 0.05, "exp")[1], 0.05) * s.env_exp(int(0.05 * RATE), 0.012)
    return s.fade(s.normalize(s.mix((0, twang * 0.8), (0.01, whoosh), (0, thock * 0.6)), 0.85))


def egg_drop():
    """A plip as the egg lets go, then a falling cartoon whistle."""
    dur = 0.62
    t = s.t_axis(dur)
    f = 1500 * (0.38 ** (t / dur)) * (1 + 0.02 * np.sin(2 * np.pi * 9 * t))
    whistle = (s.osc(f, dur) + 0.2 * s.osc(f * 2, dur)) * s.env_adsr(len(t), 0.03, 0.1, 0.8, 0.15)
    plip = s.osc(s.sine_sweep(700, 1400, 0.06, "exp")[1], 0.06) * s.env_exp(int(0.06 * RATE), 0.02)
    return s.fade(s.normalize(s.mix((0, plip * 0.8), (0.05, whistle * 0.7)), 0.8))


def egg_break(seed):
    """Shell cracks (a few sharp ticks) and a wet squelch; every variant cracks a little differently."""
    r = s.rng(seed)
    parts = []
    at = 0.0
    for k in range(int(r.integers(3, 6))):
        dur = 0.03
        nz = s.noise(dur, seed * 10 + k)
        tick = s.bandpass(nz, 1500 + 300 * r.uniform(), 6000) * s.env_exp(len(nz), 0.006)
        parts.append((at, tick * r.uniform(0.6, 1.0)))
        at += r.uniform(0.012, 0.04)
    sq_d = 0.22 + 0.06 * r.uniform()
    nz = s.noise(sq_d, seed * 7 + 3)
    tt = s.t_axis(sq_d)
    squelch = s.lowpass_fixed(nz, 700 + 300 * r.uniform()) * s.env_adsr(len(nz), 0.01, 0.05, 0.5, 0.12)
    squelch *= 1 + 0.6 * np.sin(2 * np.pi * (18 + 6 * r.uniform()) * tt)
    parts.append((at + 0.01, squelch * 2.5))
    return s.fade(s.normalize(s.mix(*parts), 0.85))


def happy_fish(notes, seed):
    """A bubbly little rising arpeggio with a bloop on each note."""
    parts = []
    at = 0.0
    for k, midi in enumerate(notes):
        f = 440 * 2 ** ((midi - 69) / 12)
        dur = 0.16 if k < len(notes) - 1 else 0.32
        t = s.t_axis(dur)
        ff = f * (1 + 0.25 * np.exp(-t / 0.02)) * (1 + 0.012 * np.sin(2 * np.pi * 7 * t))
        tone = (s.osc(ff, dur) + 0.3 * s.osc(ff * 2, dur) + 0.1 * s.osc(ff * 3, dur)) * s.env_exp(len(t), 0.09)
        parts.append((at, tone))
        at += 0.1
    r = s.rng(seed)
    for k in range(4):
        d = 0.05
        b = s.osc(s.sine_sweep(500 + 400 * r.uniform(), 1400 + 500 * r.uniform(), d, "exp")[1], d)
        parts.append((0.02 + k * 0.12 + 0.03 * r.uniform(), b * s.env_exp(len(b), 0.015) * 0.4))
    return s.fade(s.normalize(s.mix(*parts), 0.8))


SOUNDS = {
    "birds_sfx/arch_shoot_new.wav": arrow_shot,
    "birds_sfx/egg_drop_v01.wav": egg_drop,
    "birds_sfx/fish_jump/happy_fish01.wav": lambda: happy_fish([72, 76, 79, 84], 1),
    "birds_sfx/fish_jump/happy_fish02.wav": lambda: happy_fish([74, 77, 81, 86, 84], 2),
}
for _i in range(1, 7):
    SOUNDS["birds_sfx/egg_break/egg_break_v%02d.wav" % _i] = (lambda k: (lambda: egg_break(k)))(_i)
