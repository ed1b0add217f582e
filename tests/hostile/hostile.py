"""The real program under hostile input: in Xvfb, with a PulseAudio null sink of its
own and, where a test reads the game's fields, the accessibility bus.

Used by the tests in this folder; builds on the X, sound and accessibility helpers of
the neighbouring test folders. Each script takes the program and the folder of the
sample cues on its command line.
"""

import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
for _folder in ("x11", "accessibility", "sound"):
    sys.path.insert(0, os.path.join(HERE, "..", _folder))

PROGRAM = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else "build/blitzstopp")
SAMPLE_CUES = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else "build/cues")

from atspi_bus import AccessibilityBus, children, descendants, poll, text  # noqa: E402
from pulse import PulseServer  # noqa: E402
from test_game_round import GameWindow  # noqa: E402  (after the command line is taken)
from xsession import XSession  # noqa: E402

CUES = ("bremse.wav", "hupe.wav", "crash.wav")
WELCOME = "Willkommen bei Blitzstopp 1.0"
GAME = "Blitzstopp 1.0 by Quellmark"
RESULT_BOX = "blitzstopp"

# Top-left corners in the game window's client area.
FIELDS = {"rundenr": (32, 104), "rundenr2": (120, 104), "points1": (32, 304),
          "points2": (648, 304), "Zeit": (32, 352), "Zwei": (648, 352)}
NAME_LABELS = {"sp1": (56, 152), "sp2": (680, 152)}


def cue_folder():
    """A fresh working directory holding the three sample cues."""
    folder = tempfile.mkdtemp(prefix="blitzstopp-cues-")
    for cue in CUES:
        shutil.copy(os.path.join(SAMPLE_CUES, cue), folder)
    return folder


class HostileSession(XSession):
    """An X session whose program plays to the given sound server and, with a bus,
    talks to the accessibility bus from its first window on. Without a working
    directory of the caller's it runs in a fresh one with the sample cues."""

    def __init__(self, workdir=None, pulse=None, bus=None, env=None):
        extra = dict(env or {})
        if pulse:
            extra.update(pulse.client_env())
        if bus:
            extra["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        super().__init__(PROGRAM, workdir=workdir or cue_folder(), env=extra)
        self.own_workdir = workdir is None
        self.bus = bus
        self.app = None

    def start(self, *args):
        game = super().start(*args)
        if self.bus:
            self.app = self.bus.application(game.pid)
        return game

    def rss_kib(self):
        """The program's resident memory, from the kernel's account of it."""
        with open(f"/proc/{self.game.pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise AssertionError("no VmRSS")

    def set_rounds_to_most(self):
        """100 rounds per game, with End on the settings window's scroll bar."""
        self.choose("e")
        self.wait_focus(self.find_window("Einstellungen"))
        self.key("End", "Tab", "space")
        if not self.window_gone("Einstellungen"):
            raise AssertionError("the settings window stays open")
        self.wait_focus(self.find_window(GAME))

    def new_game(self, rounds):
        """ "Neues Spiel", once player 1 has braked if his buttons were still enabled, so
        that Alt+D opens the menu."""
        self.key("alt+s")
        self.choose("n")
        self.wait_fields({"rundenr": "0", "rundenr2": str(rounds), "points1": " ",
                          "points2": " "})

    # -- over the accessibility bus -------------------------------------------
    def game_window(self):
        return self.bus.window(self.app, GAME)

    def fields(self):
        """The texts of the game window's fields, by name."""
        window = self.game_window()
        role = self.bus.atspi.ROLE_TEXT
        return {name: text(self.bus.control_at(window, role, corner))
                for name, corner in FIELDS.items()}

    def name_labels(self):
        window = self.game_window()
        role = self.bus.atspi.ROLE_LABEL
        return {name: self.bus.control_at(window, role, corner).name
                for name, corner in NAME_LABELS.items()}

    def wait_fields(self, expected, timeout=5):
        """Waits until the named fields show the expected texts; returns all fields."""
        seen = {}

        def matches():
            seen.update(self.fields())
            return all(seen[name] == value for name, value in expected.items())

        try:
            poll(matches, timeout, f"the fields {expected}")
        except AssertionError as error:
            raise AssertionError(f"{error}; last read {seen}") from None
        return seen

    def close_box(self):
        """Return on the result box once it has the keyboard; back in the game window."""
        self.wait_focus(self.find_window(RESULT_BOX))
        self.key("Return")
        poll(lambda: not any(w.name == RESULT_BOX and self.bus.showing(w)
                             for w in children(self.app)), 10, "the result box to close")
        self.wait_focus(self.find_window(GAME))

    def result_box_text(self, timeout=10):
        """The text of the open result box, as a screen reader reads it."""
        box = self.bus.window(self.app, RESULT_BOX, timeout)
        labels = [a for a in descendants(box) if a.getRole() == self.bus.atspi.ROLE_LABEL]
        return [label.name for label in labels if label.name]  # the icon's label has none


__all__ = ["AccessibilityBus", "CUES", "GAME", "GameWindow", "HostileSession", "PulseServer",
           "RESULT_BOX", "WELCOME", "children", "cue_folder", "poll"]
