#!/usr/bin/env python3
"""Writes the game's sounds into content/sounds/ as 16-bit mono WAV files, synthesised from
oscillators, noise and envelopes (no recorded samples), the same bytes on every run.
Usage: python3 tools/soundgen/soundgen.py [--check]  (--check: fail if the committed files differ)"""
import math
import pathlib
import random
import struct
import sys

RATE = 22050
OUT = pathlib.Path(__file__).resolve().parents[2] / "content" / "sounds"


def env(t, attack, decay):
    """A percussive envelope: a short linear rise, then an exponential fall."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


class Noise:
    """White noise through a one-pole low-pass whose cut-off can move."""

    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.y = 0.0

    def __call__(self, cutoff):
        a = 1 - math.exp(-2 * math.pi * cutoff / RATE)
        self.y += a * (self.rng.uniform(-1, 1) - self.y)
        return self.y


def render(seconds, fn):
    return [fn(i / RATE) for i in range(int(seconds * RATE))]


def shot(seconds, body_hz, crack_cutoff, decay, seed):
    n = Noise(seed)
    return render(seconds, lambda t: 0.9 * n(crack_cutoff * math.exp(-t * 12)) * env(t, 0.002, decay)
                  + 0.6 * math.sin(2 * math.pi * body_hz * t * (1 - t)) * env(t, 0.002, decay * 2))


def whoosh(seconds, low, high, seed):
    n = Noise(seed)
    return render(seconds, lambda t: 2.2 * n(low + (high - low) * math.sin(math.pi * t / seconds))
                  * math.sin(math.pi * t / seconds) ** 2)


def ring(seconds, partials, decay):
    return render(seconds, lambda t: sum(a * math.sin(2 * math.pi * f * t) for f, a in partials) * env(t, 0.001, decay))


def notes(seq, step, decay, wave="sine"):
    """A melody: (semitones above A4, length in steps) pairs, plucked."""
    out = []
    for semis, length in seq:
        f = 440 * 2 ** (semis / 12)
        for i in range(int(step * length * RATE)):
            t = i / RATE
            s = math.sin(2 * math.pi * f * t)
            if wave == "square":
                s = 0.6 * math.copysign(1, s) + 0.4 * s
            out.append(0.5 * s * env(t, 0.005, decay) + 0.2 * math.sin(4 * math.pi * f * t) * env(t, 0.005, decay / 2))
    return out


def loop(seconds, root, pattern, seed, cutoff):
    """A quiet bed for a theme: a bass on the beat, a soft pad and filtered wind; it ends where it starts."""
    n = Noise(seed)
    beat = seconds / 8
    snap = lambda f: round(f * seconds) / seconds  # whole cycles in the loop: no click where it wraps
    def sample(t):
        step = int(t / beat) % len(pattern)
        f = snap(root * 2 ** (pattern[step] / 12))
        tb = t % beat
        fade = min(1.0, (beat - tb) / 0.02)  # each note ends at zero before the next begins
        bass = 0.45 * math.sin(2 * math.pi * f * tb) * env(tb, 0.01, beat * 0.6) * fade
        pad = 0.12 * (math.sin(2 * math.pi * snap(root * 2) * t) + math.sin(2 * math.pi * snap(root * 3) * t))
        return bass + pad + 0.25 * n(cutoff) * (0.6 + 0.4 * math.sin(2 * math.pi * t / seconds))
    fade = 0.1
    body = render(seconds + fade, sample)
    # The wind's noise has no period: the tail past the end is faded into the start.
    out = body[: int(seconds * RATE)]
    k = len(body) - len(out)
    for i in range(k):
        w = i / k
        out[i] = out[i] * w + body[len(out) + i] * (1 - w)
    return out


def mix(*tracks):
    length = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(length)]


SOUNDS = {
    "shot_sniper": lambda: shot(0.55, 90, 6000, 0.09, 1),
    "shot_rifle": lambda: shot(0.16, 160, 4500, 0.03, 2),
    "throw_knife": lambda: whoosh(0.22, 900, 4000, 3),
    "throw_grenade": lambda: whoosh(0.3, 300, 1500, 4),
    "swing_sword": lambda: mix(whoosh(0.28, 600, 5000, 5), [0.3 * s for s in ring(0.28, [(1850, 0.5), (2790, 0.3)], 0.08)]),
    "hit": lambda: mix(shot(0.14, 120, 1800, 0.03, 6)),
    "resisted": lambda: ring(0.3, [(1320, 0.5), (2150, 0.35), (3470, 0.2)], 0.07),
    "kill": lambda: mix(shot(0.25, 70, 1200, 0.06, 7), render(0.4, lambda t: 0.35 * math.sin(2 * math.pi * (520 - 600 * t) * t) * env(t, 0.005, 0.12))),
    "explosion": lambda: mix(shot(1.1, 45, 2500, 0.3, 8), shot(1.1, 30, 600, 0.45, 9)),
    "break": lambda: (lambda n: render(0.5, lambda t: 1.1 * n(3000 * math.exp(-t * 5)) * env(t, 0.002, 0.12) * (1 + 0.5 * math.sin(2 * math.pi * 37 * t))))(Noise(10)),
    "coin": lambda: notes([(15, 1), (22, 2)], 0.07, 0.12),
    "tap": lambda: ring(0.05, [(2200, 0.4), (3300, 0.2)], 0.01),
    "hurt": lambda: mix(shot(0.35, 55, 900, 0.1, 11), render(0.35, lambda t: 0.3 * math.tanh(3 * math.sin(2 * math.pi * 110 * t)) * env(t, 0.003, 0.08))),
    "win": lambda: notes([(3, 1), (7, 1), (10, 1), (15, 3)], 0.13, 0.35, "square"),
    "lose": lambda: notes([(3, 1), (-2, 1), (-6, 1), (-9, 3)], 0.18, 0.4, "square"),
    "loop_desert": lambda: loop(4.0, 55.0, [0, 0, 7, 0, 5, 0, 7, 10], 12, 700),
    "loop_snow": lambda: loop(4.0, 61.74, [0, 7, 12, 7, 3, 7, 10, 7], 13, 1800),
    "loop_night": lambda: loop(4.0, 49.0, [0, 0, 3, 0, -2, 0, 3, 5], 14, 400),
}


def wav(samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.8 / peak if peak > 0.8 else 1.0  # leave headroom; the mixer adds sounds together
    data = b"".join(struct.pack("<h", max(-32767, min(32767, round(s * scale * 32767)))) for s in samples)
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " +
            struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16) + b"data" + struct.pack("<I", len(data)) + data)


def main():
    check = "--check" in sys.argv[1:]
    OUT.mkdir(parents=True, exist_ok=True)
    stale = []
    for name, make in SOUNDS.items():
        path = OUT / f"{name}.wav"
        samples = make()
        if not name.startswith("loop_"):  # one-shots end at zero, or they click as they stop
            k = min(len(samples), RATE // 100)
            for i in range(k):
                samples[len(samples) - k + i] *= 1 - (i + 1) / k
        data = wav(samples)
        if check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(path.name)
        else:
            path.write_bytes(data)
    if stale:
        print("soundgen: committed sounds differ from what the generator writes: " + ", ".join(stale), file=sys.stderr)
        return 1
    print(f"soundgen: {len(SOUNDS)} sounds {'checked' if check else 'written'} in {OUT}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
