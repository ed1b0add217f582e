"""The real program with no sound server to play to: one that is not there,
and one that takes the connection and never answers. The game plays on: the
wrong presses show their messages while the silent server still keeps the
program's connection waiting, the next start clears them, and "Beenden" ends the
program.
"""

import contextlib
import os
import tempfile
import unittest

from support import paths
from support.cuefiles import copy_cues
from support.gamewindow import enter_game
from support.pulse import SilentServer, SoundFolder
from support.xsession import XSession


@contextlib.contextmanager
def missing_server():
    """The environment that leads the program nowhere, and no server that it waits on."""
    folder = SoundFolder()
    try:
        yield folder.client_env(os.path.join(folder.path, "nobody-listens-here")), None
    finally:
        folder.remove()


@contextlib.contextmanager
def silent_server():
    with SilentServer() as server:
        yield server.client_env(), server


class WithoutSoundServer(unittest.TestCase):
    def test_the_game_plays_on_and_ends(self):
        for name, server in (("no server", missing_server), ("silent server", silent_server)):
            with self.subTest(name), server() as (env, silent), \
                    tempfile.TemporaryDirectory(prefix="blitz-") as workdir:
                copy_cues(paths.sample_cues(), workdir)
                with XSession(paths.program(), workdir=workdir, screen="1024x768x24", env=env) as x:
                    self.play(x, enter_game(x), silent)

    def play(self, x, game, silent):
        for _ in range(2):  # the second round while the first round's cues still wait
            self.wrong_brake_and_wrong_drive(x, game, silent)
        x.choose("b")
        self.assertEqual(x.wait_exit(timeout=15), 0)

    @staticmethod
    def wrong_brake_and_wrong_drive(x, game, silent, tries=3):
        """A start clears the lines; player 1 brakes and player 2 drives during the
        wait, and both lines turn red."""
        for _ in range(tries):
            x.key("a")
            x.wait_for(lambda s: game.lit_lamps(s) == [] and
                       not any(game.message_line_red(s, i) for i in (0, 1)),
                       what="the start's dark light and cleared lines")
            if game.presses_answered(("s", "l"), (0, 1), silent):
                return
        raise AssertionError("in every round the lamp came on before the presses, or the "
                             "program's connection to the silent server was not held throughout")


if __name__ == "__main__":
    unittest.main()
