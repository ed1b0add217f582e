"""The real program natively on Wayland: under a headless mutter with no X server, or
under a headless KWin 6 beside its Xwayland, where the program chooses Wayland itself
since only there is the lamp's presentation told. It plays through its welcome window,
a lamp and timed brakes, read over the accessibility bus, and a press is timed by its
key's stamp, however late its handler runs, from the moment the game took for its lamp:
the compositor's presentation of the lamp's frame. On mutter, its recording of its monitor
also judges that frame: pictured without the lamp, or the lamp pictured before it, fails."""

import os
import signal
import sys
import time
import unittest
from functools import partial

from support import clockrecord, desktop, layout, paths
from support.atspi_bus import BusTest, descendants, poll, text, wait_for_value
from support.gamewindow import lamp_pictured, lamps_dark_in, watch_lamps
from support.kwin import FakeKeyboard, KWinSession, kwin_6_missing
from support.screencast import OWN_PICTURE_MS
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
        # The kit records only mutter's monitor (its ScreenCast): on KWin the lamp is judged
        # by what the compositor told the game alone.
        session = KWinSession if ON_KWIN else partial(WaylandSession, screen_cast=True)
        self.session = self.enterContext(session(
            paths.program(), env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}))
        self.keyboard = (FakeKeyboard if ON_KWIN else RemoteKeyboard)(self.session)
        self.addCleanup(self.keyboard.close)
        self.game = self.session.start()
        self.app = self.bus.application(self.game.pid)
        self.cast = None if ON_KWIN else self.session.screen_cast()
        if self.cast:
            self.addCleanup(self.cast.close)

    def active(self, title):
        """The window once it has the keyboard."""
        window = self.bus.window(self.app, title)
        states = self.bus.atspi
        poll(lambda: window.getState().contains(states.STATE_ACTIVE), 15,
             f"the window {title!r} to get the keyboard")
        return window

    def enter_game(self):
        """Past the welcome window: the game window's time fields, round counter and lamps."""
        self.bus.past_welcome(self.app, self.keyboard)
        window = self.active(layout.GAME)
        roles = self.bus.atspi
        def placed_fields():
            # Read until the window is laid out: the round counter as before any round.
            found = {name: self.bus.game_control(window, roles.ROLE_TEXT, name)
                     for name in TIME_FIELDS + ("rundenr", "rundenr2")}
            return (text(found["rundenr"]), text(found["rundenr2"])) == ("", "20") and found

        fields = poll(placed_fields, 10, "the game window's fields at their places")
        lamps = [a for a in descendants(window)
                 if a.getRole() == roles.ROLE_IMAGE and a.name in layout.LAMP_NAMES]
        if self.cast:
            watch_lamps(self.cast, self.session.home)
        return fields, lamps

    def lit_lamp(self, lamps):
        lit = {lamp.name for lamp in lamps if self.bus.visible(lamp) and lamp.description == "an"}
        return lit.pop() if len(lit) == 1 else None

    def red_round(self, fields, lamps):
        """Rounds started until one lights red, and the game knows when it was shown: the
        red round's start and the lamp's moment."""
        for round_no in range(1, ROUNDS_UNTIL_RED):
            started = clockrecord.now_ms()
            self.keyboard.press("a")
            wait_for_value(lambda: text(fields["rundenr"]), str(round_no), 10,
                           f"round {round_no}")
            if poll(lambda: self.lit_lamp(lamps), 15, f"a lamp in round {round_no}") == RED:
                return started, self.session.wait_lamp_moment(started)
        self.fail(f"no red lamp in {ROUNDS_UNTIL_RED} rounds")

    def test_a_round_with_brakes_timed_by_their_keys_stamps_from_the_lamps_presentation(self):
        fields, lamps = self.enter_game()
        started, lamp = self.red_round(fields, lamps)
        truth = self.pictured(started, lamp) if self.cast else None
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
        self.assert_timed_from(lamp["at"], shown[0], pressed_s,
                               f"the lamp's moment, {lamp['source']}")
        if truth and truth["frames"] == "shown":
            # The first picture of the lamp is the told frame's own, stamped by mutter up to
            # OWN_PICTURE_MS after that frame's presentation: timed from the picture's stamp.
            self.assert_timed_from(truth["pts"], shown[0], pressed_s,
                                   f"the lamp's first picture, {truth}", later=OWN_PICTURE_MS)

    def assert_timed_from(self, moment, shown, pressed, what, later=0):
        """S shown as pressed after a moment, or after up to `later` ms before it."""
        earliest, latest = pressed[0] - moment - 2, pressed[1] - moment + later + 2
        self.assertTrue(earliest <= shown <= latest,
                        f"S shown {shown}, pressed {earliest:.1f} to {latest:.1f} ms after {what}")

    def pictured(self, started, lamp):
        """What mutter's recording says of the red lamp's frame (support.screencast's
        lamp_truth); fails where it shows that frame without the lamp, or the lamp before it."""
        dark, _ = self.cast.first(lamps_dark_in, started, what="the lamps dark")
        told = lamp["at"] if lamp["source"] == "presented" else None
        colour, truth = lamp_pictured(self.cast, dark["pts"], told)
        said = f"the {colour} lamp pictured {truth}, the game's moment {lamp}"
        self.assertEqual(colour, "red", said)
        self.assertNotIn(truth["frames"], ("dark", "earlier"), said)
        print(f"the lamp's frame as pictured: {truth['frames']}; {said}", file=sys.stderr)
        return truth


if __name__ == "__main__":
    if ON_KWIN and (missing := kwin_6_missing()):
        print(f"skipped: {missing}")
        sys.exit(SKIPPED)
    unittest.main()
