"""The real program with no sound server to play to: one that is not there,
and one that takes the connection and never answers. The game plays on: the
wrong presses show their messages at once, the next start clears them, and
"Beenden" ends the program.
"""

import contextlib
import os
import tempfile
import time
import unittest

from support import paths
from support.cuefiles import copy_cues
from support.gamewindow import enter_game
from support.pulse import SilentServer, SoundFolder
from support.xsession import XSession

# A handler held up by the sound server would take seconds (libpulse waits
# that long before it gives up); the screen answers well within this.
AT_ONCE = 1.5


@contextlib.contextmanager
def missing_server():
    folder = SoundFolder()
    try:
        yield folder.client_env(os.path.join(folder.path, "nobody-listens-here"))
    finally:
        folder.remove()


@contextlib.contextmanager
def silent_server():
    with SilentServer() as server:
        yield server.client_env()


class WithoutSoundServer(unittest.TestCase):
    def test_the_game_plays_on_and_ends(self):
        for name, server in (("no server", missing_server), ("silent server", silent_server)):
            with self.subTest(name), server() as env, \
                    tempfile.TemporaryDirectory(prefix="blitz-") as workdir:
                copy_cues(paths.sample_cues(), workdir)
                with XSession(paths.program(), workdir=workdir, screen="1024x768x24", env=env) as x:
                    self.play(x, enter_game(x))

    def play(self, x, game):
        for _ in range(2):  # the second round while the first round's cues still wait
            self.wrong_brake_and_wrong_drive(x, game)
        x.choose("b")
        self.assertEqual(x.wait_exit(timeout=15), 0)

    def wrong_brake_and_wrong_drive(self, x, game, tries=3):
        """A start clears the lines; player 1 brakes and player 2 drives during the
        wait, and both lines turn red."""
        lines_red = [lambda s, i=i: game.message_line_red(s, i) for i in (0, 1)]
        for _ in range(tries):
            x.key("a")
            cleared = self.seconds_until(
                x, lambda s: game.lit_lamps(s) == [] and not any(red(s) for red in lines_red))
            self.assertIsNotNone(cleared, f"the start shows nothing within {AT_ONCE} s")
            x.key("s", "l")
            if self.seconds_until(x, lambda s: all(red(s) for red in lines_red)) is not None:
                return
            self.assertTrue(game.lit_lamps(x.screenshot()),
                            f"no messages within {AT_ONCE} s of the presses")
            # The test itself was held up until the lamp came on: another round.
        self.fail("every round's lamp came on before the presses")

    @staticmethod
    def seconds_until(x, condition):
        started = time.monotonic()
        while time.monotonic() - started < AT_ONCE:
            if condition(x.screenshot()):
                return time.monotonic() - started
            x.check_alive()
            time.sleep(0.05)
        return None


if __name__ == "__main__":
    unittest.main()
