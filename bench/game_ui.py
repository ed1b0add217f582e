"""The game window as a screen reader sees it on the accessibility bus: where
its lamps and buttons are on the screen, and what its fields show."""

import time

import pyatspi

from support import layout

PLAYER_FIELDS = {1: {"time": "Zeit", "total": "points1"}, 2: {"time": "Zwei", "total": "points2"}}


def walk(node, depth=0):
    yield node
    if depth > 12:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def _extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def top_level(title, active=False):
    """A top-level window of any application on the bus by its title; with active, only
    once it has the keyboard."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        for i in range(app.childCount):
            frame = app.getChildAtIndex(i)
            if frame is not None and frame.name == title and \
                    (not active or frame.getState().contains(pyatspi.STATE_ACTIVE)):
                return frame
    return None


class GameUi:
    def __init__(self, timeout=20):
        frame = self._find_frame(timeout)
        self.lamps, self.buttons, texts = {}, [], []
        for node in walk(frame):
            role = node.getRole()
            if role == pyatspi.ROLE_PUSH_BUTTON:
                self.buttons.append((node.name, _extents(node)))
            elif node.name in layout.LAMP_NAMES and node.name not in self.lamps:
                self.lamps[node.name] = _extents(node)
            elif role in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
                texts.append((node, _extents(node)))
        red = self.lamps[layout.LAMP_NAMES[0]]
        red_box = layout.corner(layout.LAMPS[0])
        self.origin = (red[0] - red_box[0], red[1] - red_box[1])
        self.fields = {}
        for player, names in PLAYER_FIELDS.items():
            for what, name in names.items():
                x, y = layout.corner(name)
                at = (self.origin[0] + x, self.origin[1] + y)
                self.fields[player, what] = next(n for n, e in texts if e[:2] == at)

    @staticmethod
    def _find_frame(timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            frame = top_level(layout.GAME)
            if frame is not None:
                return frame
            time.sleep(0.2)
        raise RuntimeError("the game window is not on the accessibility bus")

    def lamp_centres(self):
        """Screen coordinates of the three lamps' centres, red first."""
        return [(self.origin[0] + x, self.origin[1] + y)
                for x, y in (layout.centre(name) for name in layout.LAMPS)]

    def brake_button(self, player):
        """The screen box of the player's brake button."""
        found = [e for name, e in self.buttons if name.startswith("BREMSEN")]
        found.sort()
        return found[player - 1]

    def text(self, player, what):
        node = self.fields[player, what]
        return node.queryText().getText(0, -1)

    def wait_number(self, player, what, timeout=3):
        """The field's number once it shows one, or None."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = self.text(player, what).strip()
            if value.isdigit():
                return int(value)
            time.sleep(0.02)
        return None
