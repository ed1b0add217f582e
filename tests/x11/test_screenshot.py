"""A picture of the game window for software centres: the real program past its welcome
window, the window's client area cut from a screen dump and saved as PNG in the build
folder (screenshots/game-window.png next to the program)."""

import os
import unittest

from pngfile import crop, read_png, write_png
from test_game_round import LAMP_CENTRES, LIT, PROGRAM, GameWindow
from xsession import XSession, close

# PROGRAM: the round test takes the program off the command line when it is imported.
OUTPUT = os.path.join(os.path.dirname(os.path.abspath(PROGRAM)), "screenshots",
                      "game-window.png")


class Screenshot(unittest.TestCase):
    def test_game_window_saved_as_png(self):
        with XSession(PROGRAM) as x:
            x.start()
            window = x.pass_welcome()
            game = GameWindow(x, window)
            # The start-up firing lights red: the light looks like a game under way.
            x.wait_for(lambda s: game.lit_lamps(s) == ["red"], timeout=8, what="the red lamp")
            left, top, width, height = x.geometry(window)
            shot = x.screenshot()

        os.makedirs(os.path.dirname(OUTPUT), exist_ok=True)
        write_png(OUTPUT, crop(shot, left, top, width, height))

        rows = read_png(OUTPUT)
        self.assertEqual((len(rows[0]) // 3, len(rows)), (width, height))
        probes = [(0, 0), (width - 1, height - 1), (width // 2, height // 3),
                  (game.origin[0] - left + 300, game.origin[1] - top + 40)]
        for px, py in probes:
            self.assertEqual(tuple(rows[py][px * 3:px * 3 + 3]),
                             shot.pixel(left + px, top + py), (px, py))
        red_x = game.origin[0] - left + LAMP_CENTRES["red"][0]
        red_y = game.origin[1] - top + LAMP_CENTRES["red"][1]
        self.assertTrue(close(tuple(rows[red_y][red_x * 3:red_x * 3 + 3]), LIT["red"]))


if __name__ == "__main__":
    unittest.main()
