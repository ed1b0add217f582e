"""The real program under hostile input: in Xvfb, with a PulseAudio null sink of its
own and, where a test reads the game's fields, the accessibility bus.

Used by the tests in this folder.
"""

from support import layout, paths
from support.atspi_bus import children, descendants, poll, text
from support.cuefiles import fresh_cue_folder
from support.xsession import XSession

NAME_LABELS = ("sp1", "sp2")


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
        super().__init__(paths.program(), workdir=workdir or fresh_cue_folder(paths.sample_cues()),
                         env=extra)
        self.own_workdir = workdir is None
        self.bus = bus
        self.app = None

    def start(self, *args):
        game = super().start(*args)
        if self.bus:
            self.app = self.bus.application(game.pid)
        return game

    def set_rounds_to_most(self):
        """100 rounds per game, with End on the settings window's scroll bar."""
        self.choose("e")
        self.wait_focus(self.find_window(layout.SETTINGS))
        self.key("End", "Tab", "space")
        if not self.window_gone(layout.SETTINGS):
            raise AssertionError("the settings window stays open")
        self.wait_focus(self.find_window(layout.GAME))

    def new_game(self, rounds):
        """ "Neues Spiel", once player 1 has braked if his buttons were still enabled, so
        that Alt+D opens the menu."""
        self.key("alt+s")
        self.choose("n")
        self.wait_fields({"rundenr": "0", "rundenr2": str(rounds), "points1": " ",
                          "points2": " "})

    # -- over the accessibility bus -------------------------------------------
    def game_window(self):
        return self.bus.window(self.app, layout.GAME)

    def fields(self):
        """The texts of the game window's fields, by name."""
        window = self.game_window()
        role = self.bus.atspi.ROLE_TEXT
        return {name: text(self.bus.game_control(window, role, name)) for name in layout.FIELDS}

    def name_labels(self):
        window = self.game_window()
        role = self.bus.atspi.ROLE_LABEL
        return {name: self.bus.game_control(window, role, name).name for name in NAME_LABELS}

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
        self.wait_focus(self.find_window(layout.RESULT_BOX))
        self.key("Return")
        poll(lambda: not any(w.name == layout.RESULT_BOX and self.bus.showing(w)
                             for w in children(self.app)), 10, "the result box to close")
        self.wait_focus(self.find_window(layout.GAME))

    def result_box_text(self, timeout=10):
        """The text of the open result box, as a screen reader reads it."""
        box = self.bus.window(self.app, layout.RESULT_BOX, timeout)
        labels = [a for a in descendants(box) if a.getRole() == self.bus.atspi.ROLE_LABEL]
        return [label.name for label in labels if label.name]  # the icon's label has none

