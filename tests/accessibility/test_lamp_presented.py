"""On a compositor that tells when each frame was presented (mutter), the lamp is timed
from the presentation of the frame that shows it: the time shown is the key's stamp less
that presentation. The frame tap records both where the program receives them; mutter's
recording of its monitor shows whether that frame held the lamp. A frame pictured with the
lamp dark fails, and so does a lamp pictured before it where the game knew its frame for the
first to show it; one the pictures cannot tell apart is not judged by them."""

import time
import unittest

from support import paths
from support.atspi_bus import BusTest, poll, text
from support.frametap import FrameTap
from support.gamewindow import (LAMP_CENTRES, LAMP_WITHIN_S, GameWindow, lamp_lit_in,
                                lamp_pictured, lamps_dark_in)

RED_ROUNDS = 2
ROUNDS = 12  # the test seed lights red in round 2 and, from then, in about one of three


class LampPresented(BusTest):
    def test_the_time_shown_runs_from_the_presentation_of_the_lamps_frame(self):
        x, _, window_id, window = self.enter_game(screen_cast=True)
        field = poll(lambda: self.bus.game_control(window, self.bus.atspi.ROLE_TEXT, "Zeit"),
                     10, "the time field")
        tap = FrameTap(paths.frametap(), x.env(), window_id)
        self.addCleanup(tap.close)
        # The lamps are read from the recording alone: screen dumps would keep Xwayland busy.
        left, top = GameWindow(x, window_id).origin
        cast = x.screen_cast([(left + cx, top + cy) for cx, cy in LAMP_CENTRES.values()])
        self.addCleanup(cast.close)
        timed = 0
        for _ in range(ROUNDS):
            started = time.monotonic() * 1000
            x.key("a")
            tap.next_key()
            dark, _ = cast.first(lamps_dark_in, started, what="the lamps dark")
            # Lit first: the game knows the lamp's moment only after drawing it.
            cast.first(lamp_lit_in, dark["pts"], LAMP_WITHIN_S, "a lamp lit")
            # The frame the game counted from, as the frame tap heard mutter tell it: not one
            # of the lamp the light timer lit at start-up, which mutter may tell after A.
            moment = x.wait_lamp_moment(started)
            if moment["source"] != "presented":
                continue  # not told within the game's bound, so timed by its drawing
            serial, presented = tap.presentation_near(moment["at"])
            colour, truth = lamp_pictured(cast, dark["pts"], presented)
            said = (f"the game told of frame {serial} presented at {presented:.3f} ms; the "
                    f"{colour} lamp first pictured at {truth['pts']:.3f} ms, the picture "
                    f"before at {truth['before']}")
            self.assertNotEqual(truth["frames"], "dark", "the lamp's frame lacked it: " + said)
            if moment["first"]:
                self.assertNotEqual(truth["frames"], "earlier",
                                    "the game knew its frame for the lamp's first: " + said)
            if colour != "red":
                continue
            x.key("s")
            stamp = tap.next_key()
            shown = int(poll(lambda: text(field).strip().isdigit() and text(field), 10,
                             "the time shown"))
            # The stamp stands for the middle of its millisecond.
            self.assertLessEqual(abs(shown - (stamp + 0.5 - presented)), 1,
                                 f"shown {shown}, key stamped {stamp}: {said}")
            timed += 1
            if timed == RED_ROUNDS:
                return
        self.fail(f"only {timed} red lamps in {ROUNDS} rounds")


if __name__ == "__main__":
    unittest.main()
