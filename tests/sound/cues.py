"""Finds the cues in a recording of the sink: where sound is, and which cue
it is, told apart by how its energy spreads over a few frequency bands, by
comparison with the beginning of each wave file of the same length."""

import os
import time
import wave

import numpy as np

from support import program
from support.cuefiles import CUE_NAMES as NAMES
from support.pulse import RATE

LOUD = 1e-3  # -60 dBFS; the null sink plays digital silence between the cues
FRAME = 0.005
ENVELOPE_STEP = RATE // 1000  # samples, a millisecond: where a cue is found to begin
# A stretch of recording is a cue when what differs from the file's loudness holds at most
# this share of the file's. Loudness alone tells the crash from the others, not the horn
# from the brake (0.13 to 0.22 left): which cue it is, the bands tell.
MATCH_LEFT = 0.25
# Horn below 700 Hz, brake squeal between 2 and 4 kHz, the crash everywhere.
BAND_EDGES = (0, 250, 700, 2000, 4000, RATE / 2)
SILENT_AFTER = 0.3  # a sound has ended when this much silence follows it
STAND_IN = program.stand_in_tone()
STAND_IN_OFF_HZ = 15  # the spread of the stand-in tone's measured pitch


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
        start, end = i * frame / RATE, (i + 1) * frame / RATE  # a frame is not FRAME exactly
        if found and start - found[-1][1] <= gap:
            found[-1][1] = end
        else:
            found.append([start, end])
    return [tuple(s) for s in found]


def envelope(x):
    """The loudness of x: the root mean square over a frame, at every step of samples."""
    size = int(FRAME * RATE)
    summed = np.concatenate(([0.0], np.cumsum(x * x)))
    starts = np.arange(0, len(x) - size + 1, ENVELOPE_STEP)
    return np.sqrt(np.maximum(summed[starts + size] - summed[starts], 0) / size)


def band_shares(x):
    power = np.abs(np.fft.rfft(x)) ** 2
    freqs = np.fft.rfftfreq(len(x), 1 / RATE)
    shares = np.array([power[(freqs >= lo) & (freqs < hi)].sum()
                       for lo, hi in zip(BAND_EDGES, BAND_EDGES[1:])])
    return shares / max(shares.sum(), 1e-12)


def dominant_frequency(x):
    power = np.abs(np.fft.rfft(x)) ** 2
    return float(np.fft.rfftfreq(len(x), 1 / RATE)[np.argmax(power)])


def is_stand_in(x):
    """Whether x sounds the game's own tone, which no cue file does."""
    return abs(dominant_frequency(x) - STAND_IN["hz"]) <= STAND_IN_OFF_HZ


class Cues:
    """The three wave files the game plays, as the reference for the recording."""

    def __init__(self, folder):
        self.folder = folder
        self.samples = {n: read_wave(os.path.join(folder, n + ".wav")) for n in NAMES}

    def lead(self, name):
        """How long the file is silent before it is first heard."""
        return spans(self.samples[name])[0][0]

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

    def start_of(self, cue, begin, end):
        """Where between two moments the cue's file begins to be heard: where the loudness
        of the recording, frame by frame, differs least from the whole file's; None if
        nowhere is it much like it. Loudness keeps the comparison blind to the phase the
        server's resampling drifts by, and the whole file makes a stretch the server broke
        weigh alike at every shift near the true one."""
        ref = envelope(self.cues.samples[cue])
        x = self.window(begin, end)
        heard = envelope(np.concatenate((x, np.zeros(len(self.cues.samples[cue])))))
        lags = len(heard) - len(ref) + 1
        summed = np.concatenate(([0.0], np.cumsum(heard * heard)))
        error = (summed[len(ref):len(ref) + lags] - summed[:lags]
                 - 2 * np.correlate(heard, ref, mode="valid")[:lags])
        best = int(np.argmin(error))
        if error[best] + ref @ ref > MATCH_LEFT * (ref @ ref):
            return None
        return begin + best * ENVELOPE_STEP / RATE + self.cues.lead(cue)

    def sounds(self):
        """(start, stop) of each sound in the whole recording, short pauses bridged, so
        that no moment placed from another clock cuts one in two."""
        return [tuple(s) for s in spans(self.samples, gap=0.1)]


def sound_after(recorder, pressed, ended, alive, timeout=5):
    """(start, stop) in the recording of what was heard after a press (of time.monotonic()),
    once it has begun or, with `ended`, once it has ended; None if nothing by the timeout.
    Looked for from the recorder's placing error before the press's placed moment."""
    deadline = time.monotonic() + timeout
    recorder.wait_until(pressed, deadline)
    begin = recorder.at(pressed) - recorder.PLACING_ERROR
    while time.monotonic() < deadline:
        found = Heard(recorder.samples(), None).sound(begin, recorder.seconds())
        if found and (not ended or recorder.seconds() - found[1] > SILENT_AFTER):
            return found
        alive()
        time.sleep(0.05)
    return None
