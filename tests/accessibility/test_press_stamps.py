"""Presses timed by the X server's stamps on their keys: a press that waits while the
program is held stopped shows the true reaction time, and both players pressing in one
burst get times as far apart as their stamps, the same when stamped in one millisecond.
The keys are sent by the X driver, which also sees when the lamp's pixels arrive."""

import unittest

from support import layout, paths
from support.atspi_bus import BusTest, descendants, poll, text
from support.xdriver import Driver

TIME_FIELDS = {"s": "Zeit", "k": "Zwei"}
BRAKE_BUTTONS = {1: "stop", 2: "stop2"}
ROUNDS_UNTIL_RED = 40  # one round in three lights red


class PressStamps(BusTest):
    def setUp(self):
        x, _, window_id, window = self.enter_game()
        roles = self.bus.atspi
        self.fields = {key: poll(lambda f=field: self.bus.game_control(window, roles.ROLE_TEXT, f),
                                 10, "the time fields")
                       for key, field in TIME_FIELDS.items()}
        self.driver = Driver(paths.xdriver(), x.env())
        self.addCleanup(self.driver.close)
        shapes = {a.name: a for a in self.dark_lamps(window)}
        centres = []
        for name in layout.LAMP_NAMES:
            left, top, width, height = self.bus.extents(shapes[name])
            centres += [left + width // 2, top + height // 2]
        self.driver.ask("lamps", *centres)
        for player, name in BRAKE_BUTTONS.items():
            button = self.bus.game_control(window, roles.ROLE_PUSH_BUTTON, name)
            self.driver.ask("player", player, *self.bus.extents(button))
        self.driver.ask("pid", x.game.pid)
        self.driver.ask("watch", window_id)

    def dark_lamps(self, window):
        return [a for a in descendants(window)
                if a.getRole() == self.bus.atspi.ROLE_IMAGE and a.name in layout.LAMP_NAMES]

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
            shown = self.shown(key)
            timed = played["inj_" + key] - played["t_pix"]
            stamped = played["stamp_" + key] - played["pix_stamp"]
            self.assertLessEqual(abs(shown - self.true_delay(played, key)), 2,
                                 f"{key.upper()} shown {shown}, pressed {timed:.1f} ms after the "
                                 f"lamp as the driver timed it, {stamped} ms by the server's stamps")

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
    unittest.main()
