"""Floods of real X key events on the real program, with its cues playing to a sound
server of the test's own, the game read back over the accessibility bus:

- A held down, with the X server's autorepeat, through a game of 100 rounds;
- eleven more games of 100 rounds in which both players press wrongly in every round,
  each game's totals exact, and the resident memory after the last ten within a few MB
  of that after the first; the crash is long, so that the horn mostly comes while it
  still loads;
- thousands of random presses of the game's keys, also while the result box is open.

Afterwards every field holds what the game can show, and the game still plays."""

import os
import random
import re
import time
import unittest
import wave

from hostile import HostileSession
from support.atspi_bus import AccessibilityBus, children
from support.cuefiles import cue_file_of_press
from support.layout import GAME, RESULT_BOX
from support.processes import resident_kib
from support.pulse import PulseServer

ROUNDS = 100
NUMBER = re.compile(r"^(0|[1-9][0-9]*)$")
# Growth of the resident memory allowed over ten games: caches settle, nothing piles up.
MEMORY_SLACK_KIB = 8 * 1024  # "a few MB": allocator and font caches settle at their own pace

LETTERS = ["a", "s", "d", "k", "l"]
# No Alt+D: once FAHREN (&D) is disabled it opens the menu, where random arrows and Enter
# choose commands, "Einstellungen" and "Beenden" among them. An Escape after it did not
# always close the menu again: a flood once changed the number of rounds.
FLOOD_KEYS = (LETTERS + [f"alt+{k}" for k in LETTERS if k != "d"] +
              [f"ctrl+{k}" for k in LETTERS] +
              ["Tab", "shift+Tab", "Return", "space", "Up", "Down", "Left", "Right"])
GAME_WINDOWS = {GAME, RESULT_BOX}
# In the result box Enter, Space and Escape close it; the rest must do nothing there.
BOX_KEYS = LETTERS + [f"alt+{k}" for k in LETTERS] + [f"ctrl+{k}" for k in LETTERS] + [
    "Tab", "shift+Tab", "Up", "Down", "Left", "Right"]


class Floods(unittest.TestCase):
    def test_held_keys_long_games_and_random_floods(self):
        seed = int(os.environ.get("FLOOD_SEED", random.randrange(1 << 30)))
        print(f"random seed {seed}", flush=True)
        pick = random.Random(seed)
        # glibc gives threads that run at the same time arenas of their own, each keeping
        # what was freed in it; on a machine busy with other tests that would pass for
        # memory the program holds.
        with AccessibilityBus() as bus, PulseServer() as pulse, \
                HostileSession(pulse=pulse, bus=bus, env={"MALLOC_ARENA_MAX": "2"}) as x:
            self.bus, self.x = bus, x
            # A long crash, still loading when the horn that follows it comes.
            write_noise(os.path.join(x.workdir, cue_file_of_press("drive")), seconds=3,
                        rate=48000, channels=2)
            x.start()
            x.pass_welcome()
            x.run("xset", "r", "on")
            x.run("xset", "r", "rate", "200", "30")
            x.set_rounds_to_most()

            # A held down: one round per repeat until the last one has started.
            x.new_game(ROUNDS)
            x.run("xdotool", "keydown", "a")
            try:
                x.bus.window(x.app, RESULT_BOX, timeout=3 + ROUNDS / 30 * 3)
                time.sleep(0.5)  # repeats go on while the box is open
            finally:
                x.run("xdotool", "keyup", "a")
            self.assertEqual(x.result_box_text(), ["Unentschieden!"])
            x.wait_focus(x.find_window(RESULT_BOX))
            self.flood_box(pick, 300)
            x.close_box()
            x.wait_fields({"rundenr": str(ROUNDS), "rundenr2": str(ROUNDS), "points1": " ",
                           "points2": " "})
            self.assertFalse(self.start_enabled(), "START is disabled after the last round")

            # Games in which each player's wrong press in the wait plays a cue every round.
            self.play_scored_game()
            first = resident_kib(x.game.pid)
            for _ in range(10):
                self.play_scored_game()
            last = resident_kib(x.game.pid)
            print(f"VmRSS after one game {first} KiB, after eleven {last} KiB", flush=True)
            self.assertLess(last - first, MEMORY_SLACK_KIB, "resident memory grows")

            # Random presses, in batches, the result box closed whenever it shows.
            x.new_game(ROUNDS)
            for _ in range(15):
                x.key(*pick.choices(FLOOD_KEYS, k=200), delay=1)
                self.assertEqual(self.showing() - GAME_WINDOWS, set(), "the keys open a window")
                self.close_box_if_open()
                x.check_alive()
            time.sleep(0.5)
            self.close_box_if_open()
            self.expect_plain_fields()

            # The game still plays, and counts from a fresh start.
            x.new_game(ROUNDS)
            x.key("alt+a", "alt+a", "alt+a", "alt+d", "alt+k")
            x.wait_fields({"rundenr": "3", "points1": "2000", "points2": "500"})
            x.key("alt+s")  # so that Alt+D opens the menu
            x.choose("b")
            self.assertEqual(x.wait_exit(), 0)

    # -- steps ---------------------------------------------------------------
    def play_scored_game(self):
        """Every round both players press wrongly in the wait: the last start opens the
        result box, which takes the presses of that round, so 99 rounds are scored."""
        x = self.x
        x.new_game(ROUNDS)
        x.key(*["a", "d", "k"] * ROUNDS, delay=1)
        self.assertEqual(x.result_box_text(), ["Spieler Ben hat gewonnen!"])
        x.close_box()
        x.wait_fields({"rundenr": str(ROUNDS), "points1": str(2000 * (ROUNDS - 1)),
                       "points2": str(500 * (ROUNDS - 1))})

    def flood_box(self, pick, count):
        """Keys the open result box must ignore; the game behind it sees none of them."""
        x = self.x
        before = x.fields()
        x.key(*pick.choices(BOX_KEYS, k=count), delay=1)
        time.sleep(0.3)
        self.assertTrue(self.box_open(), "the result box stays open")
        self.assertEqual(x.fields(), before)

    def showing(self):
        """The titles of the program's windows on the screen."""
        return {w.name for w in children(self.x.app) if self.bus.showing(w)}

    def box_open(self):
        return RESULT_BOX in self.showing()

    def close_box_if_open(self):
        if self.box_open():
            self.x.close_box()

    def start_enabled(self):
        window = self.x.game_window()
        start = self.bus.game_control(window, self.bus.atspi.ROLE_PUSH_BUTTON, "start")
        return start.getState().contains(self.bus.atspi.STATE_ENABLED)

    def expect_plain_fields(self):
        fields = self.x.fields()
        self.assertEqual(fields["rundenr2"], str(ROUNDS))
        self.assertRegex(fields["rundenr"], NUMBER)
        self.assertLessEqual(int(fields["rundenr"]), ROUNDS)
        for name in ("points1", "points2", "Zeit", "Zwei"):
            self.assertTrue(fields[name] in ("", " ") or NUMBER.match(fields[name]),
                            f"{name} shows {fields[name]!r}")


def write_noise(path, seconds, rate, channels):
    """A 16-bit wave of quiet noise."""
    noise = random.Random(0)
    frames = bytes(noise.randrange(0, 16) for _ in range(seconds * rate * channels * 2))
    with wave.open(path, "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(frames)


if __name__ == "__main__":
    unittest.main()
