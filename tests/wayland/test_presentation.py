"""The frames' presentation on native Wayland: the test program of the platform's
presentation clock, run on a headless mutter, which offers wp_presentation."""

import unittest

from support import paths
from support.wayland_session import WaylandSession


class Presentation(unittest.TestCase):
    def test_the_presentation_clock_on_mutter(self):
        with WaylandSession(paths.presentation_tests()) as session:
            session.start()
            status = session.game.wait(120)
            self.assertEqual(status, 0, session.said())


if __name__ == "__main__":
    unittest.main()
