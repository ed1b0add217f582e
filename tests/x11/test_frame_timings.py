"""The X11 frame timings: the test program of the platform's presentation clock for
X11, run on the desktop the test runs on: mutter's Xwayland tells when each frame was
presented, a bare X server tells nothing."""

import unittest

from support import paths
from support.desktop import Session


class FrameTimings(unittest.TestCase):
    def test_the_frame_timings_on_this_desktop(self):
        with Session(paths.frame_timings_tests()) as session:
            session.start()
            status = session.wait_exit(120)
            self.assertEqual(status, 0, session.said())


if __name__ == "__main__":
    unittest.main()
