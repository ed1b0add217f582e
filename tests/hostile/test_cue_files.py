"""The real program with whatever a player might have under the three cue names: nothing,
empty or cut-off files, files that are no wave, waves of other formats, very large files,
a folder, a FIFO, links that lead nowhere, a file it may not read. Each press is
answered on the screen (both message lines turn red) without waiting on the file, the
totals grow by exactly the points of the press, and the program goes on and ends normally.

Horn and crash take every kind in turn, with quick wrong presses during the wait. The
brake cue plays only at red, which a round lights as drawn (the same every run with the
test build's seed), so it takes as many kinds as the red rounds within the time allowed bring; the kinds are taken in a fresh
random order each run, which CUE_KINDS_SEED replays."""

import os
import random
import shutil
import struct
import subprocess
import time
import unittest
import wave

from hostile import HostileSession
from support import paths
from support.atspi_bus import AccessibilityBus, poll
from support.cuefiles import CUE_FILES, RED, cue_file_of_press
from support.gamewindow import GameWindow
from support.pulse import PulseServer

ROUNDS = 100
# A handler that waited on the cue file would never answer at the FIFO (no writer opens it)
# or, reading to the end, at the link to /dev/zero, so the bound need not judge speed: it only
# lies well beyond what a busy machine and the test's own screen dumps add (2 s were seen).
ANSWER_WITHIN = 10
BRAKE_BUDGET = 40  # seconds of red-lamp hunting for the brake cue, once red has lit
FIRST_RED_WITHIN = 180  # a round lights red by chance, one in three


def pcm_wave(bits, rate, channels, seconds=0.3):
    def write(path):
        frames = int(rate * seconds)
        with wave.open(path, "wb") as out:
            out.setnchannels(channels)
            out.setsampwidth(bits // 8)
            out.setframerate(rate)
            out.writeframes(bytes((i * 7) % 251 for i in range(frames * channels * bits // 8)))
    return write


def riff(chunks):
    return b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks


def chunk(name, body):
    return name + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def float_wave(path):
    rate, channels = 44100, 1
    fmt = struct.pack("<HHIIHH", 3, channels, rate, rate * 4 * channels, 4 * channels, 32)
    samples = b"".join(struct.pack("<f", ((i % 100) - 50) / 200) for i in range(rate // 4))
    write_bytes(riff(chunk(b"fmt ", fmt) + chunk(b"data", samples)))(path)


def sox_wave(*options):
    """sox writes the extensible format for more than 16 bits."""
    def write(path):
        subprocess.run(["sox", "-n", *options, path, "synth", "0.3", "sine", "440"],
                       check=True, capture_output=True)
    return write


def write_bytes(data):
    def write(path):
        with open(path, "wb") as out:
            out.write(data)
    return write


def sample_part(start, end):
    def write(path):
        with open(os.path.join(paths.sample_cues(), cue_file_of_press("brake")), "rb") as sample:
            write_bytes(sample.read()[start:end])(path)
    return write


def sparse_wave(size):
    """A wave of silence of this many bytes, all of it announced, little of it on disk."""
    def write(path):
        fmt = struct.pack("<HHIIHH", 1, 1, 44100, 88200, 2, 16)
        header = (b"RIFF" + struct.pack("<I", size - 8) + b"WAVE" + chunk(b"fmt ", fmt) +
                  b"data" + struct.pack("<I", size - 44))
        with open(path, "wb") as out:
            out.write(header)
            out.truncate(size)
    return write


def unreadable(path):
    pcm_wave(16, 22050, 1)(path)
    os.chmod(path, 0)


KINDS = {
    "missing": lambda path: None,
    "empty": write_bytes(b""),
    "header only": sample_part(0, 44),
    "cut off": sample_part(0, 1000),
    "text": write_bytes(b"Das ist keine Wellenform.\n" * 200),
    "RIFF but not WAVE": write_bytes(b"RIFF" + struct.pack("<I", 204) + b"AVI " + b"\0" * 200),
    "8-bit": pcm_wave(8, 22050, 1),
    "24-bit": pcm_wave(24, 44100, 1),
    "32-bit": pcm_wave(32, 44100, 1),
    "float": float_wave,
    "stereo": pcm_wave(16, 44100, 2),
    "8 kHz": pcm_wave(16, 8000, 1),
    "96 kHz": pcm_wave(16, 96000, 1),
    "24-bit stereo, extensible": sox_wave("-r", "48000", "-b", "24", "-c", "2"),
    "96 kHz 24-bit, extensible": sox_wave("-r", "96000", "-b", "24", "-c", "1"),
    "48 MB": sparse_wave(48 * 1024 * 1024),
    "2 GB": sparse_wave(2 * 1024 * 1024 * 1024 - 2),
    "folder": os.mkdir,
    "FIFO": os.mkfifo,
    "dangling link": lambda path: os.symlink("nowhere.wav", path),
    "link to itself": lambda path: os.symlink(os.path.basename(path), path),
    "link to a device": lambda path: os.symlink("/dev/zero", path),
    "no read permission": unreadable,
}


def place(folder, names, kind):
    for name in names:
        path = os.path.join(folder, name)
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path)
        elif os.path.lexists(path):
            os.remove(path)
        KINDS[kind](path)


class CueFiles(unittest.TestCase):
    def test_every_press_is_answered_whatever_lies_under_the_cue_names(self):
        seed = int(os.environ.get("CUE_KINDS_SEED", random.randrange(1 << 30)))
        kinds = list(KINDS)
        random.Random(seed).shuffle(kinds)
        print(f"kinds in this order (seed {seed}):", kinds, flush=True)
        with AccessibilityBus() as bus, PulseServer() as pulse, \
                HostileSession(pulse=pulse, bus=bus) as x:
            self.x = x
            x.start()
            game = GameWindow(x, x.pass_welcome())
            self.game = game
            x.set_rounds_to_most()
            x.new_game(ROUNDS)

            # Horn and crash: both players press wrongly in the wait of each round.
            for n, kind in enumerate(kinds, start=1):
                place(x.workdir, CUE_FILES, kind)
                # Sent with the round's start, the presses come in its wait however long
                # the test takes to look; the totals tell that this round judged them.
                x.key("a", "d", "k", delay=1)
                x.wait_fields({"rundenr": str(n), "points1": str(2000 * n),
                               "points2": str(500 * n)}, timeout=ANSWER_WITHIN)
                x.wait_for(self.both_lines_red, what=f"both lines red ({kind})")
                x.check_alive()

            # The brake cue, at red.
            braked = self.brake_at_red(kinds)
            print("brake cue played as:", braked, flush=True)
            self.assertTrue(braked, "no red lamp within the time allowed")

            x.key("alt+s", "alt+l")  # so that Alt+D opens the menu
            x.choose("b")
            self.assertEqual(x.wait_exit(), 0)

    def both_lines_red(self, shot):
        return self.game.message_line_red(shot, 0) and self.game.message_line_red(shot, 1)

    def brake_at_red(self, kinds):
        """Plays rounds until the time is up, but at least until red has lit once, both
        players braking whenever red lights, each press with the next kind of file as the
        brake cue; returns the kinds played."""
        x, game = self.x, self.game
        x.new_game(ROUNDS)
        braked, upcoming = [], list(kinds)
        started = time.monotonic()

        def time_left():
            spent = time.monotonic() - started
            return spent < BRAKE_BUDGET or (not braked and spent < FIRST_RED_WITHIN)

        while upcoming and time_left():
            x.key("a")
            x.wait_for(lambda s: len(game.lit_lamps(s)) == 1, timeout=14, what="a lamp")
            if game.lit_lamps(x.screenshot()) != ["red"]:
                x.key("d", "l")  # correct drives, no cue
                continue
            for key, field in (("s", "Zeit"), ("k", "Zwei")):
                if not upcoming:
                    break
                kind = upcoming.pop(0)
                place(x.workdir, [cue_file_of_press("brake", RED)], kind)
                x.key(key)
                poll(lambda: x.fields()[field].strip().isdigit(), ANSWER_WITHIN,
                     f"the reaction time in {field} ({kind})")
                x.check_alive()
                braked.append(kind)
        return braked


if __name__ == "__main__":
    unittest.main()
