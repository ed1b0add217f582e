"""The real program plays its cues into a sound server of the test's own,
PulseAudio or PipeWire, whose null sink is recorded: each outcome's cue is found
after its key press and heard whole, a correct drive plays nothing, and a cue
started while another plays cuts it. A cue not ready in time on a busy machine may
sound as the game's own stand-in tone, and where PipeWire tells that its graph missed
a cycle, which drops or repeats a stretch of all it plays, a cue's length is not judged.

Two games play at once, each in its own X server with its own sound server:
the lamp's colour is drawn at random, and two tables find a red one sooner.
"""

import contextlib
import math
import os
import sys
import tempfile
import threading
import time
import unittest
from dataclasses import dataclass
from typing import Optional

from blitz import BRAKE, CUE, DRIVE, KEYS
from cues import LOUD, STAND_IN, Cues, Heard, dominant_frequency, is_stand_in
from support import paths
from support.cuefiles import copy_cues
from support.gamewindow import enter_game
from support.pulse import RATE, Recorder, on_each_server
from support.xsession import XSession

HUNT_FOR = 100  # seconds of rounds to find a red and a yellow or green lamp
LAST_FREE_ROUND = 19  # the 20th start announces the result in a box
CUT_AFTER = 0.3  # seconds between a press and the next that replaces its cue
# The latest the second press may come after the first cue became audible, so that
# the second cue ends while the first would still be heard.
LATEST_CUT = 0.35
# Each cue is heard for its file's length, give or take this much.
LENGTH_OFF = 0.02
PLACING_ERROR = Recorder.PLACING_ERROR


@dataclass
class Press:
    player: int
    action: str
    at: float  # time.monotonic() just before the key went out
    cue: Optional[str]  # what the screen says the handler must have started
    cuts: bool = False  # pressed while the previous press's cue still played
    warm_up: bool = False  # the session's first cue, which may be late and beep instead
    judged: bool = True  # read from the recording: not so for warm-ups and retried scenes


class Table:
    """One game in its own X server, playing into its own recorded sound server."""

    def __init__(self, name, cues, server):
        self.name = name
        self.server = server
        self.cues = cues
        self.presses = []
        self.rounds = 0
        self.misheard = False  # a check of the recording failed
        self.stack = contextlib.ExitStack()

    def __enter__(self):
        try:
            workdir = self.stack.enter_context(tempfile.TemporaryDirectory(prefix="blitz-"))
            copy_cues(paths.sample_cues(), workdir)
            self.sound = self.stack.enter_context(self.server())
            self.recorder = self.stack.enter_context(Recorder(self.sound))
            self.x = self.stack.enter_context(
                XSession(paths.program(), workdir=workdir, screen="1024x768x24",
                         env=self.sound.client_env()))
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

    def press(self, player, action, warm_up=False):
        lit = self.game.lit_lamps(self.x.screenshot())
        at = time.monotonic()
        self.x.key(KEYS[player][action])
        self.judge(player, action, lit, at, warm_up=warm_up)

    def judge(self, player, action, lit, at, cuts=False, warm_up=False):
        """Tells from the screen which cue the handler of a press started.
        `lit` are the lamps seen lit just before the press."""
        # Before the lamp every press is wrong; after it, the lamp decides.
        expected_wrong = not lit or (action == BRAKE) != (lit == ["red"])
        wrong = self.line_red(player, timeout=5 if expected_wrong else 0.5)
        if not lit and not wrong:  # the lamp came on before the key was handled
            lit = [self.lamp(timeout=1)]
            expected_wrong = (action == BRAKE) != (lit == ["red"])
        if wrong != expected_wrong:
            raise AssertionError(f"{self.name}: a {action} at {lit or 'dark'} judged wrongly")
        self.presses.append(Press(player, action, at, CUE[action, wrong], cuts, warm_up,
                                  judged=not warm_up))

    def press_at_lamp(self, player):
        """The right reaction to the lit lamp: a timed brake at red, else a correct drive."""
        colour = self.lamp()
        self.quiet()
        self.press(player, BRAKE if colour == "red" else DRIVE)

    # -- the sound ---------------------------------------------------------
    def quiet(self, timeout=10):
        """Waits until the last press's cue has been heard and has ended. Judged by
        the recording up to this moment, however late parec hands it over: a busy
        machine may delay the cue, and the recording, by more than a cue lasts."""
        deadline = time.monotonic() + timeout
        while True:
            moment = time.monotonic()
            self.recorder.wait_until(moment, deadline)
            now = self.recorder.at(moment)
            heard = Heard(self.recorder.samples(), self.cues)
            last = self.presses[-1] if self.presses else None
            since = now - self.recorder.at(last.at) if last else None
            started = last is None or last.cue is None or heard.sound(now - since, now)
            if started and (last is None or since > 0.8) and heard.sound(now - 0.3, now) is None:
                return
            if time.monotonic() > deadline:
                raise AssertionError(f"{self.name}: the sink does not fall silent")
            time.sleep(0.05)

    def cut_scene(self, tries=3):
        """Player 1's wrong drive, then while its crash plays player 2's wrong brake;
        again in a new round if the crash had not started yet, or started late."""
        for _ in range(tries):
            self.new_round()
            lit = self.game.lit_lamps(self.x.screenshot())
            at = time.monotonic()
            # xdotool keeps the time between the keys, however busy the machine.
            self.x.run("xdotool", "key", KEYS[1][DRIVE], "sleep", str(CUT_AFTER),
                       "key", KEYS[2][BRAKE])
            self.judge(1, DRIVE, lit, at)
            self.judge(2, BRAKE, lit, at + CUT_AFTER, cuts=True)
            self.quiet()
            first, second = self.presses[-2:]
            pressed = self.recorder.at(second.at) - PLACING_ERROR
            sound = Heard(self.recorder.samples(), self.cues).sound(
                self.recorder.at(first.at) - PLACING_ERROR, pressed + 3)
            if sound is None or pressed - LATEST_CUT <= sound[0] < pressed:
                return  # the reading of the recording judges it
            first.judged = second.judged = False
        raise AssertionError(f"{self.name}: the {first.cue} never started in time to be cut")


class Hunt:
    """What the two tables still need to see: a red lamp and a yellow or green one."""

    def __init__(self):
        self.lock = threading.Lock()
        self.needed = {CUE[BRAKE, False], CUE[DRIVE, False]}
        self.deadline = time.monotonic() + HUNT_FOR

    def saw(self, presses):
        with self.lock:
            self.needed -= {p.cue for p in presses if p.judged}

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
    table.cut_scene()
    play_rounds(table, hunt)


def play_lamps(table, hunt):
    warm_up(table)
    play_rounds(table, hunt)


def play_rounds(table, hunt):
    """Both players answer each round's lamp until both kinds of lamp were seen."""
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


class CuesRecorded:
    server = None  # the class of the sound server

    def setUp(self):
        self.cues = Cues(paths.sample_cues())
        self.latencies = Latencies()
        self.heard = {}
        self.silent_drives = 0
        self.missed = []  # stretches of the recording in which the server missed a cycle
        self.unmeasured = []  # cues whose length a missed cycle leaves unknown
        self.stood_in = []  # cues not ready in time, whose place the game's own tone took

    def test_each_outcome_sounds_its_cue_and_a_new_cue_cuts_the_old(self):
        hunt = Hunt()
        with Table("table 1", self.cues, self.server) as first, \
                Table("table 2", self.cues, self.server) as second:
            self.run_both((play_scenes, first, hunt), (play_lamps, second, hunt))
            self.assertFalse(hunt.needed, "no red or no yellow or green lamp was drawn in time")
            for table in (first, second):
                self.check_recording(table, table.recorder.samples())
                if table.misheard:
                    path = os.path.abspath(f"sound-{table.name.replace(' ', '')}.wav")
                    table.recorder.save(path)
                    print(f"{table.name}: recording kept in {path}; presses at "
                          f"{[table.recorder.at(p.at) for p in table.presses]}: "
                          f"{table.presses}", file=sys.stderr)
        print(f"from key to sound: {self.latencies}; heard for (s): {self.heard}; "
              f"silent correct drives: {self.silent_drives}; not measured, as the server "
              f"missed a cycle while they played: {self.unmeasured}; stood in for, as not "
              f"ready in time: {self.stood_in}", file=sys.stderr)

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
        """The recording read as its sounds, each whole, in order. The presses take them
        in their order: a press's stretch opens the placing error before its placed
        moment, and runs to where the next one's opens; what begins in it must be the
        press's cue, once, or nothing for a correct drive."""
        heard = Heard(recording, self.cues)
        place = table.recorder.at
        self.missed = [(place(begin) - PLACING_ERROR, place(end) + PLACING_ERROR)
                       for begin, end in table.sound.missed_cycles()]
        presses = table.presses
        opens = [place(p.at) - PLACING_ERROR for p in presses] + [math.inf]
        sounds = heard.sounds()
        ahead = [s for s in sounds if s[0] < opens[0]]
        sounds = sounds[len(ahead):]
        with self.reading(table, press="none yet"):
            self.assertEqual(ahead, [], "sound before the first press")
        for i, press in enumerate(presses):
            mine = []  # the sounds begun between this press and the next
            while sounds and sounds[0][0] < opens[i + 1]:
                mine.append(sounds.pop(0))
            if press.warm_up:
                self.latencies.add("first cue", mine[0][0] - opens[i] - PLACING_ERROR
                                   if mine else float("inf"))
            if press.cuts or not press.judged:
                continue
            follower = presses[i + 1] if i + 1 < len(presses) else None
            with self.reading(table, press=i, cue=press.cue):
                if follower and follower.cuts:
                    # The cutting press's stretch begins inside the sound it cuts.
                    while sounds and sounds[0][0] < opens[i + 2]:
                        mine.append(sounds.pop(0))
                    self.check_cut(heard, mine, opens[i], press, opens[i + 1], follower)
                else:
                    self.check_alone(heard, mine, opens[i], press)

    @contextlib.contextmanager
    def reading(self, table, **where):
        """A subtest of a table's recording; one that fails has the recording kept."""
        with self.subTest(table=table.name, **where):
            try:
                yield
            except AssertionError:
                table.misheard = True
                raise

    def check_alone(self, heard, found, opens, press):
        if press.cue is None:
            self.assertEqual(found, [], "a correct drive played something: "
                             + ", ".join(self.describe(heard, s) for s in found))
            self.silent_drives += 1
            return
        self.assertTrue(found, f"no {press.cue} after the press")
        self.assertEqual(len(found), 1, f"more than the {press.cue} after the press: "
                         + ", ".join(self.describe(heard, s) for s in found))
        if self.stands_in(heard, found[0], opens, press.cue):
            return
        self.assert_cue(heard.window(*found[0]), press.cue)
        self.assert_heard_for(found[0], press.cue)
        self.latencies.add(press.cue, found[0][0] - opens - PLACING_ERROR)

    def stands_in(self, heard, sound, opens, cue):
        """Whether the game's own tone took the cue's place, as it does for a cue not ready in
        time on a busy machine: never before that time is up after the press."""
        if not is_stand_in(heard.window(*sound)):
            return False
        self.assertGreaterEqual(sound[0], opens + STAND_IN["readyWithinSeconds"],
                                f"the stand-in tone sounded for the {cue} before its time was up")
        self.stood_in.append(f"{cue} at {sound[0]:.3f} s")
        return True

    def describe(self, heard, sound):
        name, _ = self.cues.identify(heard.window(*sound))
        return f"{sound[1] - sound[0]:.3f} s like {name} from {sound[0]:.3f} s"

    def assert_heard_for(self, sound, cue):
        """Heard for its file's length, unless the server missed a cycle meanwhile."""
        start, stop = sound
        seconds = stop - start
        length = self.cues.length(cue)
        # Rounded to the frames both are measured in, so that float error decides nothing.
        off = round(abs(seconds - length), 3)
        if off > LENGTH_OFF and any(begin <= stop and start <= end for begin, end in self.missed):
            self.unmeasured.append(f"{cue} at {start:.3f} s, heard for {seconds:.3f} s")
            return
        self.assertLessEqual(off, LENGTH_OFF,
                             f"{cue} heard for {seconds:.3f} s, the file for {length:.3f} s")
        self.heard.setdefault(cue, []).append(seconds)

    def assert_cue(self, x, cue):
        name, distance = self.cues.identify(x)
        self.assertEqual(name, cue, f"heard {name} (dominant {dominant_frequency(x):.0f} Hz) "
                                    f"for {cue}, {len(x) / RATE:.2f} s")
        self.assertLess(distance, 0.5, f"{cue} sounds unlike its file")

    def check_cut(self, heard, found, begin, first, pressed, second):
        """The first cue is heard until the second begins, the second in full,
        then nothing, although the first would still be heard then. `begin` and
        `pressed` are where the presses' stretches open."""
        self.assertTrue(found, f"no {first.cue} and no {second.cue} after the presses")
        first_start, second_stop = found[0]
        self.assertLess(first_start, pressed, f"the {first.cue} was not playing yet")
        second_start = heard.start_of(second.cue, pressed, second_stop)
        if second_start is None and len(found) > 1:
            # The second began after a longer pause than is bridged, its stream made late.
            found = [(first_start, found[1][1]), *found[2:]]
            second_stop = found[0][1]
            second_start = heard.start_of(second.cue, pressed, second_stop)
        if second_start is None and self.stands_in(
                heard, (second_stop - STAND_IN["seconds"], second_stop), pressed, second.cue):
            return
        self.assertIsNotNone(second_start, f"no {second.cue} within the {first.cue}")
        self.assert_cue(heard.window(first_start, second_start), first.cue)
        self.assert_cue(heard.window(second_start, second_stop), second.cue)
        self.assert_heard_for((second_start, second_stop), second.cue)
        # Where the first cue, left to play, would still be heard: as long as it
        # was heard alone earlier in the run, or its file.
        alone = max(self.heard.get(first.cue, [self.cues.length(first.cue)]))
        still = (second_stop + 0.05 - first_start, alone - 0.05)
        self.assertLess(still[0], still[1] - 0.05,
                        f"{first.cue} at {first_start:.3f} s, {second.cue} pressed at "
                        f"{pressed + PLACING_ERROR:.3f} s, heard {second_start:.3f}-"
                        f"{second_stop:.3f} s")
        self.assertGreater(self.cues.level(first.cue, *still), 5 * LOUD,
                           "the first cue would have ended by itself")
        self.assertEqual(found[1:], [], f"the {first.cue} plays on after the {second.cue}: "
                         + ", ".join(self.describe(heard, s) for s in found[1:]))
        self.latencies.add(first.cue, first_start - begin - PLACING_ERROR)
        self.latencies.add(second.cue + " (cutting)", second_start - pressed - PLACING_ERROR)


globals().update(on_each_server(CuesRecorded))


if __name__ == "__main__":
    unittest.main()
