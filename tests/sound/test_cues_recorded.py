"""The real program plays its cues into a PulseAudio server of the test's own,
whose null sink is recorded: each outcome's cue is found after its key press,
a correct drive plays nothing, and a cue started while another plays cuts it.

Usage: test_cues_recorded.py PROGRAM CUE_FOLDER
Two games play at once, each in its own X server with its own sound server:
the lamp's colour is drawn at random, and two tables find a red one sooner.
"""

import contextlib
import os
import sys
import tempfile
import threading
import time
import unittest
from dataclasses import dataclass
from typing import Optional

import numpy as np

from blitz import BRAKE, CUE, DRIVE, KEYS, XSession, copy_cues, enter_game
from cues import LOUD, Cues, dominant_frequency, spans
from pulse import RATE, PulseServer, Recorder

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else "build/blitzstopp"
CUE_FOLDER = sys.argv.pop(1) if len(sys.argv) > 1 else "build/cues"

HUNT_FOR = 100  # seconds of rounds to find a red and a yellow or green lamp
LAST_FREE_ROUND = 19  # the 20th start announces the result in a box
CUT_AFTER = 0.15  # seconds between a cue becoming audible and the press that replaces it
# Qt 6.4's sound effect stops its sink once the last bytes are handed over, and the
# sound server drops what it still holds then: about the last 0.18 s of every cue.
TAIL_LOST = 0.25


@dataclass
class Press:
    player: int
    action: str
    at: float  # time.monotonic() just before the key went out
    cue: Optional[str]  # what the screen says the handler must have started
    cuts: bool = False  # pressed while the previous press's cue still played
    warm_up: bool = False  # the session's first cue, which may be late and beep instead


class Table:
    """One game in its own X server, playing into its own recorded sound server."""

    def __init__(self, name):
        self.name = name
        self.presses = []
        self.rounds = 0
        self.stack = contextlib.ExitStack()

    def __enter__(self):
        try:
            workdir = self.stack.enter_context(tempfile.TemporaryDirectory(prefix="blitz-"))
            copy_cues(CUE_FOLDER, workdir)
            server = self.stack.enter_context(PulseServer())
            self.recorder = self.stack.enter_context(Recorder(server))
            self.x = self.stack.enter_context(
                XSession(PROGRAM, workdir=workdir, screen="1024x768x24",
                         env=server.client_env()))
            self.game = enter_game(self.x)
        except BaseException:
            self.stack.close()
            raise
        return self

    def __exit__(self, *exc):
        self.stack.close()

    # -- the round ---------------------------------------------------------
    def new_round(self):
        if self.rounds >= LAST_FREE_ROUND:
            raise AssertionError(f"{self.name}: out of rounds")
        self.quiet()
        self.x.key("a")
        self.rounds += 1
        self.x.wait_for(lambda s: self.game.lit_lamps(s) == [], what="a dark light")

    def lamp(self, timeout=16):
        deadline = time.monotonic() + timeout
        while True:
            lit = self.game.lit_lamps(self.x.screenshot())
            if len(lit) == 1:
                return lit[0]
            if time.monotonic() > deadline:
                raise AssertionError(f"{self.name}: no lamp lit")
            self.x.check_alive()
            time.sleep(0.05)

    def line_red(self, player, timeout):
        deadline = time.monotonic() + timeout
        while True:
            if self.game.message_line_red(self.x.screenshot(), player - 1):
                return True
            if time.monotonic() > deadline:
                return False
            time.sleep(0.05)

    def press(self, player, action, cuts=False, lit=None, warm_up=False):
        """Presses the key, and tells from the screen which cue the handler started.
        `lit` are the lamps seen lit just before, if known."""
        if lit is None:
            lit = self.game.lit_lamps(self.x.screenshot())
        at = time.monotonic()
        self.x.key(KEYS[player][action])
        # Before the lamp every press is wrong; after it, the lamp decides.
        expected_wrong = not lit or (action == BRAKE) != (lit == ["red"])
        wrong = self.line_red(player, timeout=5 if expected_wrong else 0.5)
        if not lit and not wrong:  # the lamp came on before the key was handled
            lit = [self.lamp(timeout=1)]
            expected_wrong = (action == BRAKE) != (lit == ["red"])
        if wrong != expected_wrong:
            raise AssertionError(f"{self.name}: a {action} at {lit or 'dark'} judged wrongly")
        self.presses.append(Press(player, action, at, CUE[action, wrong], cuts, warm_up))

    def press_at_lamp(self, player):
        """The right reaction to the lit lamp: a timed brake at red, else a correct drive."""
        colour = self.lamp()
        self.quiet()
        self.press(player, BRAKE if colour == "red" else DRIVE)

    # -- the sound ---------------------------------------------------------
    def quiet(self, timeout=10):
        """Waits until the last cue has had time to start and has ended."""
        deadline = time.monotonic() + timeout
        while True:
            settled = not self.presses or time.monotonic() - self.presses[-1].at > 0.8
            tail = self.recorder.samples(self.recorder.seconds() - 0.3)
            if settled and (len(tail) == 0 or abs(tail).max() < LOUD):
                return
            if time.monotonic() > deadline:
                raise AssertionError(f"{self.name}: the sink does not fall silent")
            time.sleep(0.05)

    def heard_after(self, moment, timeout=3):
        """The moment at which the first sound after a moment was recorded."""
        deadline = time.monotonic() + timeout
        since = self.recorder.at(moment)
        while time.monotonic() < deadline:
            found = spans(self.recorder.samples(since))
            if found:
                return self.recorder.start + since + found[0][0]
            time.sleep(0.02)
        raise AssertionError(f"{self.name}: no sound within {timeout} s of the press")

    def cut_scene(self):
        """Player 1's wrong drive, then while its crash plays player 2's wrong brake."""
        self.press(1, DRIVE)
        lit = self.game.lit_lamps(self.x.screenshot())
        heard = self.heard_after(self.presses[-1].at)
        time.sleep(max(0.0, heard + CUT_AFTER - time.monotonic()))
        self.press(2, BRAKE, cuts=True, lit=lit)


class Hunt:
    """What the two tables still need to see: a red lamp and a yellow or green one."""

    def __init__(self):
        self.lock = threading.Lock()
        self.needed = {"bremse", None}
        self.deadline = time.monotonic() + HUNT_FOR

    def saw(self, presses):
        with self.lock:
            self.needed -= {p.cue for p in presses}

    def going(self):
        with self.lock:
            return bool(self.needed) and time.monotonic() < self.deadline


def warm_up(table):
    """The first cue connects the program to the sound server, which may take
    longer than a cue may take to start; it is not judged."""
    table.new_round()
    table.press(1, DRIVE, warm_up=True)
    table.press_at_lamp(2)


def play_scenes(table, hunt):
    """The wrong presses during the wait, each round's lamp answered by player 2."""
    warm_up(table)
    for action in (BRAKE, DRIVE):
        table.new_round()
        table.press(1, action)
        table.press_at_lamp(2)
        hunt.saw(table.presses)
    table.new_round()
    table.cut_scene()
    play_rounds(table, hunt, first=False)


def play_rounds(table, hunt, first=True):
    if first:
        warm_up(table)
    while hunt.going():
        table.new_round()
        for player in (1, 2):
            table.press_at_lamp(player)
        hunt.saw(table.presses)
    table.quiet()


class Latencies:
    def __init__(self):
        self.seen = {}

    def add(self, cue, seconds):
        self.seen.setdefault(cue, []).append(seconds)

    def __str__(self):
        return ", ".join(f"{cue} {min(s) * 1000:.0f}-{max(s) * 1000:.0f} ms (n={len(s)})"
                         for cue, s in sorted(self.seen.items()))


class CuesRecorded(unittest.TestCase):
    def setUp(self):
        self.cues = Cues(CUE_FOLDER)
        self.latencies = Latencies()
        self.heard = {}
        self.silent_drives = 0

    def test_each_outcome_sounds_its_cue_and_a_new_cue_cuts_the_old(self):
        hunt = Hunt()
        with Table("table 1") as first, Table("table 2") as second:
            self.run_both((play_scenes, first, hunt), (play_rounds, second, hunt))
            self.assertFalse(hunt.needed, "no red or no yellow or green lamp was drawn in time")
            for table in (first, second):
                recording = table.recorder.samples()
                try:
                    self.check_recording(table, recording)
                except AssertionError:
                    path = os.path.abspath(f"sound-{table.name.replace(' ', '')}.wav")
                    table.recorder.save(path)
                    print(f"{table.name}: recording kept in {path}; presses: {table.presses}",
                          file=sys.stderr)
                    raise
        print(f"from key to sound: {self.latencies}; heard for (s): {self.heard}; "
              f"silent correct drives: {self.silent_drives}", file=sys.stderr)

    @staticmethod
    def run_both(*jobs):
        failures = []

        def run(play, table, hunt):
            try:
                play(table, hunt)
            except BaseException as error:  # handed to the main thread
                failures.append(error)
                with hunt.lock:
                    hunt.deadline = 0  # the other table stops too

        threads = [threading.Thread(target=run, args=job) for job in jobs]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        if failures:
            raise failures[0]

    # -- reading the recording ---------------------------------------------
    def check_recording(self, table, recording):
        presses = table.presses
        for i, press in enumerate(presses):
            begin = table.recorder.at(press.at)
            if press.warm_up:
                found = spans(self.window(recording, begin, begin + 1))
                self.latencies.add("first cue", found[0][0] if found else float("inf"))
            if press.cuts or press.warm_up:
                continue
            follower = presses[i + 1] if i + 1 < len(presses) else None
            end = table.recorder.at(follower.at) if follower else begin + 3
            with self.subTest(table=table.name, press=i, cue=press.cue):
                if follower and follower.cuts:
                    self.check_cut(table, recording, press, follower)
                else:
                    self.check_alone(recording, press, begin, end)

    def window(self, recording, begin, end):
        return recording[int(begin * RATE):int(end * RATE)]

    def check_alone(self, recording, press, begin, end):
        found = spans(self.window(recording, begin, end), gap=0.1)
        if press.cue is None:
            self.assertEqual(found, [], "a correct drive played something")
            self.silent_drives += 1
            return
        self.assertTrue(found, f"no {press.cue} after the press")
        start, stop = found[0][0], found[-1][1]
        self.assert_cue(self.window(recording, begin + start, begin + stop), press.cue)
        self.assert_heard_for(stop - start, press.cue)
        self.latencies.add(press.cue, start)

    def assert_heard_for(self, seconds, cue):
        length = self.cues.length(cue)
        self.assertTrue(length - TAIL_LOST <= seconds <= length + 0.05,
                        f"{cue} heard for {seconds:.2f} s, the file for {length:.2f} s")
        self.heard.setdefault(cue, []).append(seconds)

    def assert_cue(self, x, cue):
        name, distance = self.cues.identify(x)
        self.assertEqual(name, cue, f"heard {name} (dominant {dominant_frequency(x):.0f} Hz) "
                                    f"for {cue}, {len(x) / RATE:.2f} s")
        self.assertLess(distance, 0.5, f"{cue} sounds unlike its file")

    def check_cut(self, table, recording, first, second):
        """The first cue is heard until the second begins, the second in full,
        then nothing, although the first would still be heard then."""
        begin = table.recorder.at(first.at)
        pressed = table.recorder.at(second.at)
        found = spans(self.window(recording, begin, pressed + 3), gap=0.1)
        self.assertTrue(found, f"no {first.cue} after the press")
        first_start = begin + found[0][0]
        second_start = self.onset_of(recording, second.cue, pressed, pressed + 1.5)
        self.assert_cue(self.window(recording, first_start, second_start), first.cue)
        after = spans(self.window(recording, second_start, pressed + 3), gap=0.1)
        second_stop = second_start + after[0][1]
        self.assert_cue(self.window(recording, second_start, second_stop), second.cue)
        self.assert_heard_for(second_stop - second_start, second.cue)
        # Where the first cue, left to play, would still be clearly heard:
        still = (second_stop + 0.05 - first_start, self.cues.length(first.cue) - TAIL_LOST)
        self.assertLess(still[0], still[1] - 0.1,
                        f"{first.cue} at {first_start:.3f} s, {second.cue} pressed at "
                        f"{pressed:.3f} s, heard {second_start:.3f}-{second_stop:.3f} s")
        self.assertGreater(self.cues.level(first.cue, *still), 5 * LOUD,
                           "the first cue would have ended by itself")
        self.assertEqual(after[1:], [], f"the {first.cue} plays on after the {second.cue}")
        self.latencies.add(first.cue, first_start - begin)
        self.latencies.add(second.cue + " (cutting)", second_start - pressed)

    def onset_of(self, recording, cue, begin, end, frame=0.02):
        """The first frame from a moment on that sounds like the cue."""
        for at in np.arange(begin, end, frame):
            x = self.window(recording, at, at + frame)
            if len(x) and abs(x).max() > LOUD:
                name, distance = self.cues.identify(x)
                if name == cue and distance < 0.5:
                    return float(at)
        raise AssertionError(f"no {cue} after the press")

if __name__ == "__main__":
    unittest.main()
