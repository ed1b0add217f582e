"""A missing cue is heard: with no hupe.wav in the working folder, each wrong
brake sounds the game's own stand-in tone into a PulseAudio server of the test's
own, while a cue that is there still plays itself; standard error names the
missing file and its folder once, however often it is missed.
"""

import os
import sys
import tempfile
import time
import unittest

from blitz import BRAKE, CUE, DRIVE, KEYS
from cues import STAND_IN, Cues, Heard, dominant_frequency, is_stand_in, sound_after
from support import paths
from support.cuefiles import CUE_NAMES, copy_cues
from support.gamewindow import enter_game
from support.pulse import PulseServer, Recorder
from support.xsession import XSession


class StandInTone(unittest.TestCase):
    def test_a_missing_horn_sounds_the_stand_in_and_is_told_once(self):
        with tempfile.TemporaryDirectory(prefix="blitz-") as workdir, \
                PulseServer() as server, Recorder(server) as recorder:
            copy_cues(paths.sample_cues(), workdir,
                      names=[name for name in CUE_NAMES if name != CUE[BRAKE, True]])
            cues = Cues(paths.sample_cues())
            with XSession(paths.program(), workdir=workdir, screen="1024x768x24",
                          env=server.client_env()) as x:
                game = enter_game(x)
                heard = []
                for player, action in ((1, BRAKE), (1, BRAKE), (2, DRIVE)):
                    pressed = self.wrong_press(x, game, player, action)
                    sound = sound_after(recorder, pressed, True, x.check_alive)
                    self.assertIsNotNone(sound, "nothing heard after the press")
                    heard.append(Heard(recorder.samples(), cues).window(*sound))
                    self.assertGreater(sound[1] - sound[0], STAND_IN["seconds"] / 2)
                x.game.kill()
                x.game.wait()
                told = x.said()

        for horn in heard[:2]:
            self.assertTrue(is_stand_in(horn), f"the horn's place sounds "
                            f"{dominant_frequency(horn):.0f} Hz, not the stand-in tone")
        self.assertEqual(cues.identify(heard[2])[0], CUE[DRIVE, True], "the crash, which is there")
        lines = [line for line in told.splitlines() if ".wav" in line]
        self.assertEqual(len(lines), 1, told)
        self.assertIn(f'"{CUE[BRAKE, True]}.wav"', lines[0])
        self.assertIn(f'"{os.path.realpath(workdir)}"', lines[0])
        print(f"told: {lines[0]}", file=sys.stderr)

    @staticmethod
    def wrong_press(x, game, player, action, tries=3):
        """A press during a round's wait, judged wrong: its message line turns red.
        Returns the moment just before the key went out."""
        for _ in range(tries):
            x.key("a")
            x.wait_for(lambda s: game.lit_lamps(s) == [] and
                       not game.message_line_red(s, player - 1), what="a new round's wait")
            pressed = time.monotonic()
            if game.presses_answered((KEYS[player][action],), (player - 1,)):
                return pressed
        raise AssertionError("every round's lamp came on before the press")

if __name__ == "__main__":
    unittest.main()
