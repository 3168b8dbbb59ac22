"""A small synthesis kit for Vexwings' sound effects: oscillators, noise, envelopes and filters,
all on numpy arrays of mono samples at the game's output rate of 22050 Hz."""
import numpy as np

RATE = 22050


def t_axis(dur):
    return np.arange(int(dur * RATE)) / RATE


def rng(seed):
    return np.random.default_rng(seed)


def sine_sweep(f0, f1, dur, curve=1.0, phase=0.0):
    """A sine whose pitch glides from f0 to f1 (exponentially when curve is 'exp')."""
    t = t_axis(dur)
    x = t / max(dur, 1e-9)
    if curve == "exp":
        f = f0 * (f1 / f0) ** x
    else:
        f = f0 + (f1 - f0) * x ** curve
    return np.sin(2 * np.pi * np.cumsum(f) / RATE + phase), f


def osc(freq, dur, shape="sine", phase=0.0):
    """Oscillator with a constant or per-sample frequency array."""
    n = int(dur * RATE)
    f = np.broadcast_to(np.asarray(freq, dtype=float), (n,)) if np.ndim(freq) == 0 else np.asarray(freq)[:n]
    ph = 2 * np.pi * np.cumsum(f) / RATE + phase
    if shape == "sine":
        return np.sin(ph)
    if shape == "tri":
        return 2 / np.pi * np.arcsin(np.sin(ph))
    if shape == "saw":
        return 2 * ((ph / (2 * np.pi)) % 1.0) - 1
    if shape == "square":
        return np.sign(np.sin(ph))
    raise ValueError(shape)


def noise(dur, seed):
    return rng(seed).uniform(-1, 1, int(dur * RATE))


def env_adsr(n, a, d, s, r, dur=None):
    """Attack, decay, sustain level, release (seconds) over n samples."""
    out = np.zeros(n)
    A, D, R = int(a * RATE), int(d * RATE), int(r * RATE)
    A = max(A, 1)
    end_sus = max(A + D, n - R)
    out[:A] = np.linspace(0, 1, A, endpoint=False)[:n]
    if A < n:
        seg = min(D, n - A)
        out[A:A + seg] = np.linspace(1, s, max(D, 1), endpoint=False)[:seg]
    if A + D < end_sus:
        out[A + D:end_sus] = s
    if end_sus < n:
        out[end_sus:] = np.linspace(out[end_sus - 1] if end_sus > 0 else s, 0, n - end_sus)
    return out


def env_exp(n, tau, attack=0.002):
    t = np.arange(n) / RATE
    e = np.exp(-t / tau)
    A = max(1, int(attack * RATE))
    e[:A] *= np.linspace(0, 1, A)
    return e


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff may be an array (a sweep)."""
    c = np.broadcast_to(np.asarray(cutoff, dtype=float), x.shape)
    a = 1 - np.exp(-2 * np.pi * c / RATE)
    y = np.empty_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc += a[i] * (x[i] - acc)
        y[i] = acc
    return y


def lowpass_fixed(x, cutoff):
    """One-pole low-pass with a fixed cutoff, fast (via scipy-free recursion in blocks)."""
    a = 1 - np.exp(-2 * np.pi * cutoff / RATE)
    # y[n] = y[n-1] + a (x[n] - y[n-1])  ->  y = lfilter([a], [1, a-1], x)
    return _iir1(x, a)


def _iir1(x, a):
    y = np.empty_like(x)
    acc = 0.0
    b = 1 - a
    for i, v in enumerate(x.tolist()):
        acc = acc * b + a * v
        y[i] = acc
    return y


def highpass_fixed(x, cutoff):
    return x - lowpass_fixed(x, cutoff)


def bandpass(x, lo, hi):
    return highpass_fixed(lowpass_fixed(x, hi), lo)


def resonator(x, freq, q):
    """Two-pole resonant band-pass (a ringing filter) with fixed centre frequency."""
    w = 2 * np.pi * freq / RATE
    r = np.exp(-w / (2 * q))
    a1, a2 = -2 * r * np.cos(w), r * r
    g = (1 - r * r) / 2
    y = np.zeros(len(x))
    y1 = y2 = 0.0
    for i, v in enumerate(x.tolist()):
        yn = g * v - a1 * y1 - a2 * y2
        y[i] = yn
        y2, y1 = y1, yn
    return y


def pad(x, before=0.0, after=0.0):
    return np.concatenate([np.zeros(int(before * RATE)), x, np.zeros(int(after * RATE))])


def mix(*parts):
    """Mix (offset_seconds, samples) pairs into one buffer."""
    n = max(int(off * RATE) + len(s) for off, s in parts)
    out = np.zeros(n)
    for off, s in parts:
        i = int(off * RATE)
        out[i:i + len(s)] += s
    return out


def fade(x, fin=0.003, fout=0.02):
    x = x.copy()
    a, b = int(fin * RATE), int(fout * RATE)
    if a:
        x[:a] *= np.linspace(0, 1, a)
    if b:
        x[-b:] *= np.linspace(1, 0, b)
    return x


def normalize(x, peak=0.9):
    m = np.max(np.abs(x)) if len(x) else 0
    return x * (peak / m) if m > 0 else x


def soft_clip(x, drive=1.5):
    return np.tanh(x * drive) / np.tanh(drive)
