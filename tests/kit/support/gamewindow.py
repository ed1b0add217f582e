"""The game window on the screen: its client area found by the red line under the title,
its lamps and message lines read from screen dumps at the places of its layout."""

import time

import numpy as np

from support import layout
from support.atspi_bus import poll
from support.screencast import lamp_truth, showing
from support.xsession import close

RED, MAROON, YELLOW, OLIVE, LIME, GREEN = ((255, 0, 0), (128, 0, 0), (255, 255, 0),
                                          (128, 128, 0), (0, 255, 0), (0, 128, 0))
LAMP_CENTRES = {colour: layout.centre(name)
                for colour, name in zip(("red", "yellow", "green"), layout.LAMPS)}
LIT = {"red": RED, "yellow": YELLOW, "green": LIME}
DARK = {"red": MAROON, "yellow": OLIVE, "green": GREEN}
MESSAGE_LINES = ("hinweis1", "hinweis2")
LAMP_WITHIN_S = 15  # a lamp lights at most 12 s after its round's start

_line = layout.control("Shape1")
# A point of the red line under the title, in the client area.
RED_LINE = (_line.x + _line.width // 2, _line.y)


def lamps_in(picture):
    """The screen places of the three lamps' centres, red first, in a picture of the whole
    screen (rows of r, g, b): where each shows its lit or its dark colour; None if nowhere."""
    (rx, ry), *others = LAMP_CENTRES.values()
    height, width, _ = picture.shape

    def showing(colour, x, y):
        x, y = np.asarray(x), np.asarray(y)
        inside = (0 <= x) & (x < width) & (0 <= y) & (y < height)
        found = np.zeros(x.shape, dtype=bool)
        found[inside] = (np.abs(picture[y[inside], x[inside]].astype(int) - colour) <= 24).all(axis=1)
        return found

    ys, xs = np.nonzero(showing(RED, *np.meshgrid(np.arange(width), np.arange(height)))
                        | showing(MAROON, *np.meshgrid(np.arange(width), np.arange(height))))
    left, top = xs - rx, ys - ry
    fits = np.ones(left.shape, dtype=bool)
    for (cx, cy), name in zip(others, ("yellow", "green")):
        fits &= showing(LIT[name], left + cx, top + cy) | showing(DARK[name], left + cx, top + cy)
    if not fits.any():
        return None
    # The lamps are round: the middle of the places that fit is where the centres are.
    left, top = int(np.median(left[fits])), int(np.median(top[fits]))
    return [(left + x, top + y) for x, y in LAMP_CENTRES.values()]


def lamp_lit_in(picture):
    """The lamp a recorded picture (support.screencast) shows lit, of the three lamps' centres
    watched red first; None for none."""
    return next((colour for told, colour in zip(picture["colours"], LIT)
                 if showing(told, LIT[colour])), None)


def lamps_dark_in(picture):
    return all(showing(told, DARK[colour]) for told, colour in zip(picture["colours"], DARK))


def watch_lamps(cast, folder, timeout=10):
    """Has the recorder (support.screencast) watch the three lamps' centres, red first, once
    its picture of the whole monitor, kept in folder, shows them."""
    cast.watch(poll(lambda: lamps_in(cast.picture(folder)), timeout,
                    "the lamps in mutter's picture"))


def lamp_pictured(cast, dark_at, told):
    """The lamp the recorder watching the lamps first pictures lit after dark_at, when it
    pictured them dark, and lamp_truth of its pictures against the presentation told."""
    picture, _ = cast.first(lamp_lit_in, dark_at, LAMP_WITHIN_S, "a lamp lit")
    colour = lamp_lit_in(picture)
    return colour, lamp_truth(cast, list(LIT).index(colour), LIT[colour], dark_at, told)


class GameWindow:
    """Client-area coordinates of the game window, below its menu bar."""

    def __init__(self, x, window_id):
        self.x = x
        self.window = window_id
        left, top, _, height = x.geometry(window_id)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            shot = x.screenshot()
            for y in range(top, top + height):
                if shot.pixel(left + RED_LINE[0], y) == RED:
                    self.origin = (left, y - RED_LINE[1])
                    return
            time.sleep(0.1)
        raise AssertionError("the red line under the title is not on screen")

    def pixel(self, shot, x, y):
        return shot.pixel(self.origin[0] + x, self.origin[1] + y)

    def lamp(self, shot, colour):
        return self.pixel(shot, *LAMP_CENTRES[colour])

    def lit_lamps(self, shot):
        return [c for c in LIT if close(self.lamp(shot, c), LIT[c])]

    def field_written(self, shot, name):
        """Whether a read-only field shows more than spaces: a pixel inside its border
        unlike the field's ground there."""
        box = layout.control(name)
        inside = [(x, y) for y in range(box.y + 3, box.y + box.height - 3)
                  for x in range(box.x + 3, box.x + box.width - 3)]
        ground = self.pixel(shot, *inside[0])
        return any(self.pixel(shot, x, y) != ground for x, y in inside)

    def message_line_red(self, shot, line):
        # The line's top-left corner, where no letter reaches.
        return self.pixel(shot, *layout.corner(MESSAGE_LINES[line])) == RED

    def lines_red(self, shot, lines):
        return all(self.message_line_red(shot, line) for line in lines)

    def presses_answered(self, keys, lines, server=None, timeout=30):
        """Presses the keys during a round's wait. True once the message lines turn red,
        with every connection the silent server `server` (support.pulse) held before the
        keys still held: whatever waited on that server would be waiting still. False if
        the lamp came on first, or the program held no connection throughout (it makes one
        anew once libpulse has given up on the last), so that the round shows nothing."""
        held = server.waiting() if server else frozenset()
        self.x.key(*keys)
        shot = self.x.wait_for(lambda s: self.lines_red(s, lines) or self.lit_lamps(s), timeout,
                               what=f"the presses of {keys} answered on the screen")
        if not self.lines_red(shot, lines):
            return False  # the lamp came on before the keys were handled
        return server is None or bool(held) and held <= server.waiting()


def enter_game(x, *args):
    """Starts the program, names the players and waits for the start-up's red lamp."""
    x.start(*args)
    game = GameWindow(x, x.pass_welcome())
    x.wait_for(lambda s: game.lit_lamps(s) == ["red"], timeout=10, what="the start-up's red lamp")
    return game
