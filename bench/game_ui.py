"""The game window as a screen reader sees it on the accessibility bus: where
its lamps and buttons are on the screen, and what its fields show."""

import time

from support import layout
from support.atspi_bus import BusReader, descendants, poll, text

PLAYER_FIELDS = {1: {"time": "Zeit", "total": "points1"}, 2: {"time": "Zwei", "total": "points2"}}
BRAKE_BUTTONS = {1: "stop", 2: "stop2"}


class GameUi:
    """The game window of the program running as pid, found on the session's bus."""

    def __init__(self, pid, timeout=30):
        bus = BusReader()
        roles = bus.atspi
        window = bus.window(bus.application(pid, timeout), layout.GAME)
        self.lamps = poll(lambda: self._lamp_boxes(bus, window), timeout, "the lamps")
        self.buttons = poll(lambda: {
            player: bus.extents(bus.game_control(window, roles.ROLE_PUSH_BUTTON, name))
            for player, name in BRAKE_BUTTONS.items()}, timeout, "the brake buttons")
        self.fields = poll(lambda: {
            (player, what): bus.game_control(window, roles.ROLE_TEXT, name)
            for player, names in PLAYER_FIELDS.items() for what, name in names.items()},
            timeout, "the players' fields")

    @staticmethod
    def _lamp_boxes(bus, window):
        """The lamps' screen boxes, red first. Dark and bright lamp of a colour share its
        name; the dark one comes first and always shows."""
        boxes = {}
        for shape in descendants(window):
            if shape.getRole() == bus.atspi.ROLE_IMAGE and shape.name in layout.LAMP_NAMES:
                boxes.setdefault(shape.name, bus.extents(shape))
        return [boxes[name] for name in layout.LAMP_NAMES]

    def lamp_centres(self):
        """Screen coordinates of the three lamps' centres, red first."""
        return [(x + width // 2, y + height // 2) for x, y, width, height in self.lamps]

    def brake_button(self, player):
        """The screen box of the player's brake button."""
        return self.buttons[player]

    def text(self, player, what):
        return text(self.fields[player, what])

    def wait_number(self, player, what, timeout=3):
        """The field's number once it shows one, or None."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = self.text(player, what).strip()
            if value.isdigit():
                return int(value)
            time.sleep(0.02)
        return None
