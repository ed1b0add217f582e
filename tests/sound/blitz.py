"""The real program in its X server, past the welcome window, with the keys
of the two players and the look-ups of its game window."""

import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "x11"))

from xsession import XSession  # noqa: E402

_arguments = sys.argv
sys.argv = _arguments[:1]  # the round test's module takes a program from the command line
from test_game_round import GameWindow  # noqa: E402
sys.argv = _arguments

__all__ = ["XSession", "GameWindow", "KEYS", "BRAKE", "DRIVE", "CUE", "copy_cues", "enter_game"]

BRAKE, DRIVE = "brake", "drive"
KEYS = {1: {BRAKE: "s", DRIVE: "d"}, 2: {BRAKE: "k", DRIVE: "l"}}
# The cue of each outcome, by the action and whether it was wrong; a correct drive has none.
CUE = {(BRAKE, False): "bremse", (BRAKE, True): "hupe", (DRIVE, False): None, (DRIVE, True): "crash"}


def copy_cues(cue_folder, workdir):
    for name in ("bremse", "hupe", "crash"):
        shutil.copy(os.path.join(cue_folder, name + ".wav"), workdir)


def enter_game(x):
    """Starts the program, names the players and waits for the start-up's red lamp."""
    x.start()
    game = GameWindow(x, x.pass_welcome())
    x.wait_for(lambda s: game.lit_lamps(s) == ["red"], timeout=10, what="the start-up's red lamp")
    return game
