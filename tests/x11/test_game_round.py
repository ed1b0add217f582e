"""The real program in a real X server: names, a round played with the keys,
the result box at the start of the last round, the settings and rules windows
through the menu, and "Beenden"."""

import sys
import time
import unittest

from xsession import XSession, close

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else "build/blitzstopp"

RED, MAROON, YELLOW, OLIVE, LIME, GREEN = ((255, 0, 0), (128, 0, 0), (255, 255, 0),
                                          (128, 128, 0), (0, 255, 0), (0, 128, 0))
LAMP_CENTRES = {"red": (404, 180), "yellow": (404, 292), "green": (404, 404)}
LIT = {"red": RED, "yellow": YELLOW, "green": LIME}
DARK = {"red": MAROON, "yellow": OLIVE, "green": GREEN}


class GameWindow:
    """Client-area coordinates of the game window, below its menu bar."""

    def __init__(self, x, window_id):
        self.x = x
        left, top, _, height = x.geometry(window_id)
        # The red line under the title lies at y = 40 of the client area.
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            shot = x.screenshot()
            for y in range(top, top + height):
                if shot.pixel(left + 300, y) == RED:
                    self.origin = (left, y - 40)
                    return
            time.sleep(0.1)
        raise AssertionError("the red line under the title is not on screen")

    def pixel(self, shot, x, y):
        return shot.pixel(self.origin[0] + x, self.origin[1] + y)

    def lamp(self, shot, colour):
        return self.pixel(shot, *LAMP_CENTRES[colour])

    def lit_lamps(self, shot):
        return [c for c in LIT if close(self.lamp(shot, c), LIT[c])]

    def message_line_red(self, shot, line):
        # The box's top-left corner, where no letter reaches.
        return self.pixel(shot, 200, 576 + 24 * line) == RED


class GameRound(unittest.TestCase):
    def test_a_round_with_the_keys_then_the_result_and_beenden(self):
        with XSession(PROGRAM) as x:
            x.start()
            window = x.pass_welcome()
            game = GameWindow(x, window)
            self.assertTrue(x.window_gone("Willkommen bei Blitzstopp 1.0"))

            # The start-up firing lights red although no round was started.
            x.wait_for(lambda s: game.lit_lamps(s) == ["red"], timeout=8, what="the red lamp")

            x.key("a")
            x.wait_for(lambda s: game.lit_lamps(s) == [] and
                       all(close(game.lamp(s, c), DARK[c]) for c in DARK), what="a dark light")
            # Both players press during the wait: a drive and a brake, both wrong.
            x.key("d", "K")
            x.wait_for(lambda s: game.message_line_red(s, 0) and game.message_line_red(s, 1),
                       what="both message lines red")
            x.wait_for(lambda s: len(game.lit_lamps(s)) == 1, timeout=14, what="the lamp")

            # Rounds 2 to 19, then the last start announces the result.
            x.key(*["a"] * 18, delay=60)
            x.wait_for(lambda s: not game.message_line_red(s, 0), what="cleared lines")
            x.key("a")
            x.wait_focus(x.find_window("blitzstopp"))
            x.key("Return")
            self.assertTrue(x.window_gone("blitzstopp"))
            x.wait_focus(window)

            # Both players press, so that Alt+D no longer finds FAHREN (&D) and opens the menu.
            x.key("d", "l")
            # The settings and rules windows through the menu, and closed again.
            x.choose("e")
            x.wait_focus(x.find_window("Einstellungen"))
            x.key("Tab", "space")  # from the scroll bar to "Übernehmen"
            self.assertTrue(x.window_gone("Einstellungen"))
            x.wait_focus(window)
            x.choose("s")
            rules = x.find_window("Spielregeln")
            x.wait_focus(rules)
            x.key("Escape")  # does nothing
            x.find_window("Spielregeln")
            x.key("space")
            self.assertTrue(x.window_gone("Spielregeln"))
            x.wait_focus(window)

            x.choose("b")
            self.assertEqual(x.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
