"""The real program natively on Wayland: under a headless mutter with no X server, or
under a headless KWin 6 beside its Xwayland, where the program chooses Wayland itself
since only there is the lamp's presentation told. It plays through its welcome window,
a lamp and timed brakes, read over the accessibility bus, and a press is timed by its
key's stamp, however late its handler runs, from the moment the game took for its lamp:
the compositor's presentation of the lamp's frame."""

import os
import signal
import sys
import time
import unittest

from support import clockrecord, desktop, layout, paths
from support.atspi_bus import BusTest, descendants, poll, text, wait_for_value
from support.kwin import FakeKeyboard, KWinSession, kwin_6_missing
from support.wayland_session import RemoteKeyboard, WaylandSession

TIME_FIELDS = ("Zeit", "Zwei")
RED = layout.LAMP_NAMES[0]
ROUNDS_UNTIL_RED = 20
HELD_FOR = 0.3  # seconds between the two keys, pressed while the program is stopped
ON_KWIN = desktop.name() == "kwin"
SKIPPED = 77  # CTest's SKIP_RETURN_CODE for this test


class NativeWayland(BusTest):
    """On the bus that BusTest shares; each test starts the compositor and the program."""

    def setUp(self):
        session = KWinSession if ON_KWIN else WaylandSession
        self.session = self.enterContext(session(
            paths.program(), env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}))
        self.keyboard = (FakeKeyboard if ON_KWIN else RemoteKeyboard)(self.session)
        self.addCleanup(self.keyboard.close)
        self.game = self.session.start()
        self.app = self.bus.application(self.game.pid)

    def active(self, title):
        """The window once it has the keyboard."""
        window = self.bus.window(self.app, title)
        states = self.bus.atspi
        poll(lambda: window.getState().contains(states.STATE_ACTIVE), 15,
             f"the window {title!r} to get the keyboard")
        return window

    def enter_game(self):
        """Past the welcome window: the game window's time fields, round counter and lamps."""
        welcome = self.active(layout.WELCOME)
        # Past the two names, as preset, to OK; each key once the focus has taken the last.
        roles = self.bus.atspi
        focus = poll(lambda: self.focused(welcome), 10, "the focus in the welcome window")
        for role in (roles.ROLE_TEXT, roles.ROLE_PUSH_BUTTON):
            self.keyboard.press("Tab")
            focus = poll(lambda b=focus, r=role: (now := self.focused(welcome)) is not None and
                         now != b and now.getRole() == r and now, 10, "the focus to move on")
        self.keyboard.press("space")
        window = self.active(layout.GAME)
        def placed_fields():
            # Read until the window is laid out: the round counter as before any round.
            found = {name: self.bus.game_control(window, roles.ROLE_TEXT, name)
                     for name in TIME_FIELDS + ("rundenr", "rundenr2")}
            return (text(found["rundenr"]), text(found["rundenr2"])) == ("", "20") and found

        fields = poll(placed_fields, 10, "the game window's fields at their places")
        lamps = [a for a in descendants(window)
                 if a.getRole() == roles.ROLE_IMAGE and a.name in layout.LAMP_NAMES]
        return fields, lamps

    def focused(self, window):
        return next((a for a in descendants(window)
                     if a.getState().contains(self.bus.atspi.STATE_FOCUSED)), None)

    def lit_lamp(self, lamps):
        lit = {lamp.name for lamp in lamps if self.bus.visible(lamp) and lamp.description == "an"}
        return lit.pop() if len(lit) == 1 else None

    def red_round(self, fields, lamps):
        """Rounds started until one lights red, and the game knows when it was shown."""
        for round_no in range(1, ROUNDS_UNTIL_RED):
            started = clockrecord.now_ms()
            self.keyboard.press("a")
            wait_for_value(lambda: text(fields["rundenr"]), str(round_no), 10,
                           f"round {round_no}")
            if poll(lambda: self.lit_lamp(lamps), 15, f"a lamp in round {round_no}") == RED:
                return self.session.wait_lamp_moment(started)
        self.fail(f"no red lamp in {ROUNDS_UNTIL_RED} rounds")

    def test_a_round_with_brakes_timed_by_their_keys_stamps_from_the_lamps_presentation(self):
        fields, lamps = self.enter_game()
        lamp = self.red_round(fields, lamps)
        # Both keys reach the program while it is stopped; without their stamps the two
        # would be timed alike, when it goes on.
        os.kill(self.game.pid, signal.SIGSTOP)
        try:
            pressed_s = self.keyboard.press("s")
            time.sleep(HELD_FOR)
            pressed_k = self.keyboard.press("k")
        finally:
            os.kill(self.game.pid, signal.SIGCONT)
        shown = [int(poll(lambda f=fields[name]: text(f).strip().isdigit() and text(f), 10,
                          f"the time in {name}")) for name in TIME_FIELDS]
        # Each stamp is the whole millisecond of a moment between those that press() gave
        # for its key, and each time shown is rounded to a whole millisecond.
        earliest = pressed_k[0] - pressed_s[1] - 2
        latest = pressed_k[1] - pressed_s[0] + 2
        self.assertTrue(earliest <= shown[1] - shown[0] <= latest,
                        f"shown {shown}, the keys {earliest:.1f} to {latest:.1f} ms apart")
        if ON_KWIN:
            # Its Xwayland would have told nothing: only natively is the lamp presented.
            self.assertEqual(lamp["source"], "presented", lamp)
        # Timed from the lamp's moment, which the presentation gave unless it came too late.
        earliest, latest = pressed_s[0] - lamp["at"] - 2, pressed_s[1] - lamp["at"] + 2
        self.assertTrue(earliest <= shown[0] <= latest,
                        f"S shown {shown[0]}, pressed {earliest:.1f} to {latest:.1f} ms after the "
                        f"lamp's moment, {lamp['source']}")


if __name__ == "__main__":
    if ON_KWIN and (missing := kwin_6_missing()):
        print(f"skipped: {missing}")
        sys.exit(SKIPPED)
    unittest.main()
