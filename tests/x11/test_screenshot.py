"""A picture of the game window for software centres: the real program past its welcome
window, the window's client area cut from a screen dump and saved as PNG in the build
folder (screenshots/game-window.png next to the program)."""

import os
import unittest

from pngfile import crop, read_png, write_png
from support import paths
from support.gamewindow import LAMP_CENTRES, LIT, RED_LINE, enter_game
from support.xsession import XSession, close


class Screenshot(unittest.TestCase):
    def test_game_window_saved_as_png(self):
        output = os.path.join(os.path.dirname(paths.program()), "screenshots", "game-window.png")
        with XSession(paths.program()) as x:
            # The start-up firing lights red: the light looks like a game under way.
            game = enter_game(x)
            left, top, width, height = x.geometry(game.window)
            shot = x.screenshot()

        os.makedirs(os.path.dirname(output), exist_ok=True)
        write_png(output, crop(shot, left, top, width, height))

        rows = read_png(output)
        self.assertEqual((len(rows[0]) // 3, len(rows)), (width, height))
        probes = [(0, 0), (width - 1, height - 1), (width // 2, height // 3),
                  (game.origin[0] - left + RED_LINE[0], game.origin[1] - top + RED_LINE[1])]
        for px, py in probes:
            self.assertEqual(tuple(rows[py][px * 3:px * 3 + 3]),
                             shot.pixel(left + px, top + py), (px, py))
        red_x = game.origin[0] - left + LAMP_CENTRES["red"][0]
        red_y = game.origin[1] - top + LAMP_CENTRES["red"][1]
        self.assertTrue(close(tuple(rows[red_y][red_x * 3:red_x * 3 + 3]), LIT["red"]))


if __name__ == "__main__":
    unittest.main()
