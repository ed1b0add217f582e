"""The four windows open where their placements put them, frame included, on whatever
desktop the test runs on: the welcome window at start, the game window after it, the
settings and the rules window from the menu."""

import unittest

from support import layout, paths
from support.desktop import Session


class WindowPlaces(unittest.TestCase):
    def check_place(self, x, title):
        """Where the desktop draws no frame, the window is where the frame would begin,
        and the plain frame counts in its size."""
        window = x.find_window(title)
        x.wait_focus(window)
        placement = layout.PLACEMENTS[title]
        left, top, width, height = x.geometry(window)
        told = x.frame_extents(window)
        frame_left, frame_right, frame_top, frame_bottom = told or layout.PLAIN_FRAME
        with self.subTest(title):
            if told:
                left, top = left - frame_left, top - frame_top
            self.assertEqual((left, top), (placement.left, placement.top))
            if placement.resizable:
                self.assertEqual((width + frame_left + frame_right,
                                  height + frame_top + frame_bottom),
                                 (placement.width, placement.height))
        return window

    def test_each_window_at_its_place(self):
        with Session(paths.program()) as x:
            x.start()
            self.check_place(x, layout.WELCOME)
            game = x.pass_welcome()
            self.check_place(x, layout.GAME)
            # No round started: the reaction buttons are off and Alt+D opens the menu.
            x.choose("e")
            self.check_place(x, layout.SETTINGS)
            x.key("Tab", "space")
            self.assertTrue(x.window_gone(layout.SETTINGS))
            x.wait_focus(game)
            x.choose("s")
            self.check_place(x, layout.RULES)
            x.key("space")
            self.assertTrue(x.window_gone(layout.RULES))


if __name__ == "__main__":
    unittest.main()
