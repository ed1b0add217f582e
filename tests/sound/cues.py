"""Finds the cues in a recording of the sink: where sound is, and which cue
it is, told apart by how its energy spreads over a few frequency bands, by
comparison with the beginning of each wave file of the same length."""

import os
import wave

import numpy as np

from support.cuefiles import CUE_NAMES as NAMES
from support.pulse import RATE

LOUD = 1e-3  # -60 dBFS; the null sink plays digital silence between the cues
FRAME = 0.005
# Horn below 700 Hz, brake squeal between 2 and 4 kHz, the crash everywhere.
BAND_EDGES = (0, 250, 700, 2000, 4000, RATE / 2)


def read_wave(path):
    with wave.open(path) as w:
        if (w.getnchannels(), w.getsampwidth(), w.getframerate()) != (1, 2, RATE):
            raise AssertionError(f"{path}: not 16-bit mono at {RATE} Hz")
        return np.frombuffer(w.readframes(w.getnframes()), dtype="<i2") / 32768


def spans(x, gap=0.03):
    """(start, end) in seconds of the stretches of sound in x; shorter pauses are bridged."""
    frame = int(FRAME * RATE)
    count = len(x) // frame
    loud = np.abs(x[:count * frame]).reshape(count, frame).max(axis=1) > LOUD
    found = []
    for i in np.flatnonzero(loud):
        start, end = i * FRAME, (i + 1) * FRAME
        if found and start - found[-1][1] <= gap:
            found[-1][1] = end
        else:
            found.append([start, end])
    return [tuple(s) for s in found]


def band_shares(x):
    power = np.abs(np.fft.rfft(x)) ** 2
    freqs = np.fft.rfftfreq(len(x), 1 / RATE)
    shares = np.array([power[(freqs >= lo) & (freqs < hi)].sum()
                       for lo, hi in zip(BAND_EDGES, BAND_EDGES[1:])])
    return shares / max(shares.sum(), 1e-12)


def dominant_frequency(x):
    power = np.abs(np.fft.rfft(x)) ** 2
    return float(np.fft.rfftfreq(len(x), 1 / RATE)[np.argmax(power)])


class Cues:
    """The three wave files the game plays, as the reference for the recording."""

    def __init__(self, folder):
        self.folder = folder
        self.samples = {n: read_wave(os.path.join(folder, n + ".wav")) for n in NAMES}

    def length(self, name):
        """How long the cue is heard above silence."""
        found = spans(self.samples[name])
        return found[-1][1] - found[0][0]

    def level(self, name, start, end):
        """The loudest sample of the cue between two moments after its beginning."""
        return float(np.abs(self.samples[name][int(start * RATE):int(end * RATE)]).max())

    def identify(self, x):
        """The cue whose beginning of x's length spreads its energy most like x,
        and how far off it is (0 alike, 2 nothing in common)."""
        shares = band_shares(x)
        distances = {n: float(np.abs(band_shares(s[:len(x)]) - shares).sum())
                     for n, s in self.samples.items()}
        best = min(distances, key=distances.get)
        return best, distances[best]


class Heard:
    """A recording of the sink, read for the cues; times in seconds into it."""

    def __init__(self, samples, cues):
        self.samples = samples
        self.cues = cues

    def window(self, begin, end):
        return self.samples[max(int(begin * RATE), 0):max(int(end * RATE), 0)]

    def sound(self, begin, end):
        """(start, stop) of the sound between two moments, short pauses bridged; or None."""
        found = spans(self.window(begin, end), gap=0.1)
        return (begin + found[0][0], begin + found[-1][1]) if found else None

    def onset(self, cue, begin, end, frame=0.02):
        """Where, from a moment on, a frame first sounds like the cue, to FRAME; or None."""
        for at in np.arange(begin, end, FRAME):
            x = self.window(at, at + frame)
            if len(x) and abs(x).max() > LOUD:
                name, distance = self.cues.identify(x)
                if name == cue and distance < 0.5:
                    return float(at)
        return None

    def cut(self, begin, pressed, second):
        """Where a cue started at `begin` was heard from, and the cue `second`
        pressed at `pressed` from and until, with any sound after that;
        None where either is missing."""
        first = self.sound(begin, pressed + 3)
        second_start = self.onset(second, pressed, pressed + 1.5)
        if first is None or second_start is None:
            return None
        after = spans(self.window(second_start, pressed + 3), gap=0.1)
        return first[0], second_start, second_start + after[0][1], after[1:]
