"""On a compositor that tells when each frame was presented (mutter), the lamp is timed
from the presentation of the first frame that shows it: the time shown is the key's stamp
less that presentation. Which frame first shows the lamp is read from mutter's recording
of its monitor; the frame tap records the key's stamp and mutter's reports of the game's
frames where the program receives them, and the presentation the game was told."""

import sys
import time
import unittest

from support import paths
from support.atspi_bus import BusTest, poll, text
from support.frametap import FrameTap
from support.gamewindow import LAMP_CENTRES, LIT, GameWindow, lamp_lit_in, lamps_dark_in
from support.screencast import lamp_truth

RED_ROUNDS = 2
# The test seed lights red in round 2 and, from then, in about one of three; a red brake
# is judged where the pictures tell its frame apart and mutter's report agrees.
ROUNDS = 30
LAMP_WITHIN_S = 15  # a lamp lights at most 12 s after its round's start


class LampPresented(BusTest):
    def test_the_time_shown_runs_from_the_lamps_first_frame(self):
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
            lit, _ = cast.first(lamp_lit_in, dark["pts"], LAMP_WITHIN_S, "a lamp lit")
            serial, presented = tap.next_presentation(timeout=15)
            if lamp_lit_in(lit) != "red":
                continue
            truth = lamp_truth(cast, 0, LIT["red"], dark["pts"], tap.presentations())
            x.key("s")
            stamp = tap.next_key()
            shown = int(poll(lambda: text(field).strip().isdigit() and text(field), 10,
                             "the time shown"))
            # The stamp stands for the middle of its millisecond.
            said = (f"shown {shown}, key stamped {stamp}, the game told of frame {serial} "
                    f"presented at {presented:.3f} ms, the lamp first pictured at "
                    f"{truth['pts']:.3f} ms, "
                    f"its frame presented at {truth['presented']:.3f} ms")
            self.assertLessEqual(abs(shown - (stamp + 0.5 - presented)), 1, said)
            if truth["frames"] == "dark":
                # mutter told the frame presented before Xwayland's commit of the lamp
                # reached it; the game cannot see this, so the brake is told, not judged.
                print(f"the game's frame showed the lamp dark: {said}", file=sys.stderr)
                continue
            if truth["frames"] == "unknown":
                continue  # the pictures tell no frame apart: a brake they cannot judge
            self.assertLessEqual(abs(shown - (stamp + 0.5 - truth["presented"])), 1, said)
            timed += 1
            if timed == RED_ROUNDS:
                return
        self.fail(f"only {timed} red lamps in {ROUNDS} rounds judged by the pictures")


if __name__ == "__main__":
    unittest.main()
