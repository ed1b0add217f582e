"""Presses timed by the X server's stamps on their keys: a press that waits while the
program is held stopped shows the true reaction time, and both players pressing in one
burst get times as far apart as their stamps, the same when stamped in one millisecond.
The keys are sent by the X driver, which also sees when the lamp's pixels arrive."""

import json
import subprocess
import sys
import unittest

from atspi_bus import BusTest, descendants, poll, text

TITLE = "Blitzstopp 1.0 by Quellmark"
LAMPS = ["Rotes Licht", "Gelbes Licht", "Grünes Licht"]
# Top-left corners in the client area, from the window's layout.
TIME_FIELDS = {"s": (32, 352), "k": (648, 352)}
BRAKE_BUTTONS = {1: (32, 184), 2: (656, 184)}
ROUNDS_UNTIL_RED = 40  # one round in three lights red

PROGRAM = DRIVER = None


class Driver:
    """The X driver in its play mode: one command, one line of JSON back."""

    def __init__(self, program, env):
        self.process = subprocess.Popen([program, "play"], env=env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, bufsize=1)

    def ask(self, *words):
        self.process.stdin.write(" ".join(str(w) for w in words) + "\n")
        line = self.process.stdout.readline()
        if not line:
            raise AssertionError("the X driver ended")
        return json.loads(line)

    def close(self):
        self.process.stdin.close()
        self.process.wait(10)


class PressStamps(BusTest):
    def setUp(self):
        x, app = self.start(PROGRAM)
        self.bus.window(app, "Willkommen bei Blitzstopp 1.0")
        window_id = x.pass_welcome()
        window = self.bus.window(app, TITLE)
        roles = self.bus.atspi
        self.fields = {key: poll(lambda c=corner: self.bus.control_at(window, roles.ROLE_TEXT, c),
                                 10, "the time fields")
                       for key, corner in TIME_FIELDS.items()}
        self.driver = Driver(DRIVER, x.env())
        self.addCleanup(self.driver.close)
        shapes = {a.name: a for a in self.dark_lamps(window)}
        centres = []
        for name in LAMPS:
            left, top, width, height = self.bus.extents(shapes[name])
            centres += [left + width // 2, top + height // 2]
        self.driver.ask("lamps", *centres)
        for player, corner in BRAKE_BUTTONS.items():
            button = self.bus.control_at(window, roles.ROLE_PUSH_BUTTON, corner)
            self.driver.ask("player", player, *self.bus.extents(button))
        self.driver.ask("pid", x.game.pid)
        self.driver.ask("watch", window_id)

    def dark_lamps(self, window):
        return [a for a in descendants(window)
                if a.getRole() == self.bus.atspi.ROLE_IMAGE and a.name in LAMPS]

    def red_round(self, *how):
        """Rounds played as asked until one lights red; that round's report."""
        for _ in range(ROUNDS_UNTIL_RED):
            played = self.driver.ask("round", *how)
            if played["colour"] == "red":
                return played
        self.fail(f"no red lamp in {ROUNDS_UNTIL_RED} rounds")

    def shown(self, key):
        return int(poll(lambda: text(self.fields[key]).strip().isdigit() and
                        text(self.fields[key]), 10, f"the time of {key.upper()}"))

    @staticmethod
    def true_delay(played, key):
        """From the lamp's pixels to the key at the X server: as the driver timed them to
        the microsecond, unless the driver itself was held up (it shares the CPUs), which
        the server's own stamps of the two, whole milliseconds, then tell."""
        timed = played["inj_" + key] - played["t_pix"]
        stamped = played["stamp_" + key] - played["pix_stamp"]
        return timed if abs(timed - stamped) <= 1 else stamped

    def test_a_press_held_up_in_the_program_is_timed_from_its_key(self):
        played = self.red_round(150, 400, "-", "hold", 100)
        self.assertGreater(played["pix_stamp"], 0, "the lamp's pixels not seen by DAMAGE")
        for key in "sk":
            true_ms = self.true_delay(played, key)
            self.assertLessEqual(abs(self.shown(key) - true_ms), 2,
                                 f"{key.upper()} pressed {true_ms:.1f} ms after the lamp")

    def test_both_players_at_once_are_timed_alike(self):
        played = self.red_round(250, 0, "-", "both")
        s, k = self.shown("s"), self.shown("k")
        self.assertGreater(min(played["stamp_s"], played["stamp_k"]), 0, "keys not seen")
        # A busy X server may stamp the two keys of one burst a few milliseconds apart;
        # the times differ by what the stamps do, whichever handler ran first.
        apart = played["stamp_s"] - played["stamp_k"]
        self.assertLessEqual(abs((s - k) - apart), 1, f"stamped {apart} ms apart")
        if apart == 0:
            self.assertEqual(s, k)


if __name__ == "__main__":
    PROGRAM, DRIVER = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1])
