"""The sound server dies while the real program plays a cue (SIGKILL, as a
crash does), its socket is taken by one that accepts and never answers, and a new
server comes up on the same socket after that: every press is answered meanwhile,
while the silent one still keeps the program's connection waiting; the cues are
heard again from the new server within a round or two, and "Beenden" ends the
program. For PulseAudio and for PipeWire.
"""

import tempfile
import time
import unittest

from blitz import CUE, DRIVE, KEYS
from cues import Cues, Heard, sound_after
from support import paths
from support.cuefiles import copy_cues
from support.gamewindow import enter_game
from support.pulse import Recorder, SilentServer, on_each_server
from support.xsession import XSession

DRIVES_WITHOUT = 2  # wrong drives with the dead server's socket, and then with the silent one
ROUNDS_TO_BE_HEARD = 2


class ServerRestart:
    server = None  # the class of the sound server

    def test_cues_are_heard_again_from_a_new_server(self):
        cues = Cues(paths.sample_cues())
        with tempfile.TemporaryDirectory(prefix="blitz-") as workdir, self.server() as server:
            copy_cues(paths.sample_cues(), workdir)
            with XSession(paths.program(), workdir=workdir, screen="1024x768x24",
                          env=server.client_env()) as x:
                game = enter_game(x)
                with Recorder(server) as recorder:
                    self.wrong_drive(x, game)  # connects; not judged
                    pressed = self.wrong_drive(x, game)
                    self.assertIsNotNone(sound_after(recorder, pressed, False, x.check_alive),
                                         "nothing heard after the press")
                    server.kill()
                for _ in range(DRIVES_WITHOUT):
                    self.wrong_drive(x, game)
                # The first press asks the silent server; its answer shows nothing yet.
                with SilentServer(server.socket) as silent:
                    for _ in range(DRIVES_WITHOUT):
                        self.wrong_drive(x, game, silent)
                server.restart()
                with Recorder(server) as recorder:
                    for _ in range(ROUNDS_TO_BE_HEARD):
                        pressed = self.wrong_drive(x, game)
                        sound = sound_after(recorder, pressed, True, x.check_alive)
                        if sound and cues.identify(
                                Heard(recorder.samples(), cues).window(*sound))[0] == CUE[DRIVE, True]:
                            break
                    else:
                        self.fail(f"no crash heard within {ROUNDS_TO_BE_HEARD} rounds "
                                  "of the new server")
                x.key("d")  # so that Alt+D finds no button and opens the menu
                x.choose("b")
                self.assertEqual(x.wait_exit(timeout=15), 0)

    @staticmethod
    def wrong_drive(x, game, silent=None, tries=3):
        """A new round, and player 1 drives in its wait; its line turns red, with the
        silent server's connections held throughout if there is one. Returns the
        moment just before the key went out."""
        for _ in range(tries):
            x.key("a")
            x.wait_for(lambda s: game.lit_lamps(s) == [] and not game.message_line_red(s, 0),
                       what="the new round's wait")
            pressed = time.monotonic()
            if game.presses_answered((KEYS[1][DRIVE],), (0,), silent):
                return pressed
        raise AssertionError("in every round the lamp came on before the press, or the "
                             "program's connection to the silent server was not held throughout")


globals().update(on_each_server(ServerRestart))


if __name__ == "__main__":
    unittest.main()
