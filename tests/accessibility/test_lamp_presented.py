"""On a compositor that tells when each frame was presented (mutter), the lamp is timed
from the presentation of the frame that shows it: the time shown is the key's stamp less
that presentation. The frame tap records both where the program receives them."""

import unittest

from support import paths
from support.atspi_bus import BusTest, poll, text
from support.frametap import FrameTap
from support.gamewindow import GameWindow

RED_ROUNDS = 2
ROUNDS = 12  # the test seed lights red in round 2 and, from then, in about one of three


class LampPresented(BusTest):
    def test_the_time_shown_runs_from_the_lamps_presentation(self):
        x, _, window_id, window = self.enter_game()
        field = poll(lambda: self.bus.game_control(window, self.bus.atspi.ROLE_TEXT, "Zeit"),
                     10, "the time field")
        tap = FrameTap(paths.frametap(), x.env(), window_id)
        self.addCleanup(tap.close)
        game = GameWindow(x, window_id)
        timed = 0
        for _ in range(ROUNDS):
            x.key("a")
            tap.next_key()
            serial, presented = tap.next_presentation(timeout=15)
            shot = poll(lambda: game.lit_lamps(x.screenshot()), 10, "the lamp on the screen")
            if shot != ["red"]:
                continue
            x.key("s")
            stamp = tap.next_key()
            shown = int(poll(lambda: text(field).strip().isdigit() and text(field), 10,
                             "the time shown"))
            # The stamp stands for the middle of its millisecond.
            expected = stamp + 0.5 - presented
            self.assertLessEqual(abs(shown - expected), 1,
                                 f"frame {serial} presented at {presented:.3f} ms, "
                                 f"key stamped {stamp}")
            timed += 1
            if timed == RED_ROUNDS:
                return
        self.fail(f"only {timed} red lamps in {ROUNDS} rounds")


if __name__ == "__main__":
    unittest.main()
