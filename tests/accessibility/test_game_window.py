"""The game window read over the accessibility bus while a game is played with real keys:
the round counter, the totals, the last times, the message lines and the lamps."""

import unittest

from support.atspi_bus import BusTest, descendants, poll, text, wait_for_value
from support.layout import CAPTIONS, FIELDS
from support.xsession import close
# What a screen reader announces for each field: the caption that stands by it.
FIELD_NAMES = {"rundenr": "Runde:", "rundenr2": "von", "points1": "Strafpunkte:",
               "points2": "Strafpunkte:", "Zeit": "letzte Zeit (ms):",
               "Zwei": "letzte Zeit (ms):"}

RED, YELLOW, GREEN = "Rotes Licht", "Gelbes Licht", "Grünes Licht"
LIT_COLOUR = {RED: (255, 0, 0), YELLOW: (255, 255, 0), GREEN: (0, 255, 0)}
DARK_COLOUR = {RED: (128, 0, 0), YELLOW: (128, 128, 0), GREEN: (0, 128, 0)}
ALL_DARK = {RED: "aus", YELLOW: "aus", GREEN: "aus"}

CLEARED = " " * 30
DRIVE_MESSAGE = "Spieler 1: Bei rot gefahren! 2000 Strafpunkte"
BRAKE_MESSAGE = "Spieler 2: Warum bremst du? 500 Strafpunkte"
LAST_ROUND = 20  # its start opens the result box


class GameWindow:
    """The controls of the game window as the accessibility bus shows them."""

    def __init__(self, bus, window):
        self.bus = bus
        roles = bus.atspi
        self.fields = {name: bus.game_control(window, roles.ROLE_TEXT, name) for name in FIELDS}
        self.labels = {name: bus.game_control(window, roles.ROLE_LABEL, name) for name in CAPTIONS}
        # Dark and bright lamp of a colour share its name; a hidden one is left out below.
        self.lamp_shapes = [a for a in descendants(window)
                            if a.getRole() == roles.ROLE_IMAGE and a.name in LIT_COLOUR]

    def text(self, field):
        return text(self.fields[field])

    def texts(self, *fields):
        return tuple(self.text(f) for f in fields)

    def caption(self, label):
        return self.labels[label].name

    def lines(self):
        return self.caption("hinweis1"), self.caption("hinweis2")

    def lamps(self):
        """Each lamp's state, "an" or "aus", as all its visible shapes describe it."""
        states = {}
        for shape in self.lamp_shapes:
            if self.bus.visible(shape):
                states.setdefault(shape.name, set()).add(shape.description)
        for name, said in states.items():
            if len(said) != 1:
                raise AssertionError(f"the shapes of {name!r} disagree: {sorted(said)}")
        return {name: said.pop() for name, said in states.items()}

    def lit_lamp(self):
        lit = [name for name, state in self.lamps().items() if state == "an"]
        return lit[0] if len(lit) == 1 else None

    def lamp_centre(self, name):
        shape = next(s for s in self.lamp_shapes if s.name == name and self.bus.visible(s))
        x, y, width, height = self.bus.extents(shape)
        return x + width // 2, y + height // 2


class GameWindowOverTheBus(BusTest):
    def started_game(self):
        """The program past its welcome window, and its game window as the bus shows it."""
        x, _, _, window = self.enter_game()
        game = poll(lambda: GameWindow(self.bus, window), 10, "the game window's controls")
        self.assertEqual(set(game.lamps()), set(LIT_COLOUR))
        return x, game

    def test_round_counter_totals_times_and_messages(self):
        x, game = self.started_game()
        self.assertEqual({f: game.fields[f].name for f in FIELDS}, FIELD_NAMES)
        wait_for_value(lambda: game.texts("rundenr", "rundenr2"), ("", "20"), 10,
                       "the round counter before the first round")

        x.key("a")
        wait_for_value(game.lamps, ALL_DARK, 10, "a dark light after START")
        wait_for_value(lambda: game.text("rundenr"), "1", 10, "round 1")
        self.assertEqual(game.lines(), (CLEARED, CLEARED))
        self.assertEqual((game.caption("sp1"), game.caption("sp2")), ("Anna", "Ben"))

        # During round 2's wait player 1 drives and player 2 brakes: both wrong. Sent with
        # its start, they come before its lamp however long the reading above took.
        x.key("a", "d", "K")
        wait_for_value(game.lines, (DRIVE_MESSAGE, BRAKE_MESSAGE), 10, "both messages")
        wait_for_value(lambda: game.texts("points1", "points2"), ("2000", "500"), 10,
                       "the totals after the wrong presses")
        self.assertEqual(game.text("rundenr"), "2")
        self.assertEqual(game.texts("Zeit", "Zwei"), (" ", " "))  # as the round start left them

        # New rounds until one lights red; the presses above used up round 2.
        for round_no in range(3, LAST_ROUND):
            x.key("a")
            wait_for_value(lambda: game.text("rundenr"), str(round_no), 10,
                           f"round {round_no}")
            lamp = poll(game.lit_lamp, 15, f"a lamp in round {round_no}")
            if lamp == RED:
                break
        else:
            self.fail(f"no red lamp in rounds 3 to {LAST_ROUND - 1}")

        x.key("s", "k")
        times = poll(lambda: all(t.strip() for t in game.texts("Zeit", "Zwei")) and
                     game.texts("Zeit", "Zwei"), 10, "both reaction times")
        for shown in times:
            self.assertRegex(shown, r"^[0-9]+$")
        # Each total grows by exactly the time its player's field shows.
        wait_for_value(lambda: game.texts("points1", "points2"),
                       (str(2000 + int(times[0])), str(500 + int(times[1]))), 10,
                       "the totals after the timed brakes")
        self.assertEqual(game.lines(), (CLEARED, CLEARED))

    def test_lamps_tell_whether_they_are_lit(self):
        x, game = self.started_game()
        # The light timer, armed from the window's creation, lights red before any round.
        wait_for_value(game.lamps, {**ALL_DARK, RED: "an"}, 10, "the start-up red lamp")
        self.assert_screen_shows(x, game, RED)

        x.key("a")
        wait_for_value(game.lamps, ALL_DARK, 10, "a dark light after START")
        self.assert_screen_shows(x, game, None)

        lit = poll(game.lit_lamp, 15, "the drawn lamp")
        self.assert_screen_shows(x, game, lit)

    @staticmethod
    def assert_screen_shows(x, game, lit):
        """The screen agrees with the bus: only the lamp lit is bright."""
        centres = {name: game.lamp_centre(name) for name in LIT_COLOUR}

        def agrees(shot):
            return all(close(shot.pixel(*centre),
                             LIT_COLOUR[name] if name == lit else DARK_COLOUR[name])
                       for name, centre in centres.items())

        x.wait_for(agrees, timeout=5, what=f"the screen to show {lit or 'no lamp'} lit")


if __name__ == "__main__":
    unittest.main()
