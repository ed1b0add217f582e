"""The real program natively on Wayland: under a headless mutter with no X server, or
under a headless KWin 6 beside its Xwayland, where the program chooses Wayland itself
since only there is the lamp's presentation told. It plays through its welcome window,
a lamp and timed brakes, read over the accessibility bus, and a press is timed by its
key's stamp, however late its handler runs, from the moment the game took for its lamp:
the compositor's presentation of the lamp's frame, which on mutter its recording of the
monitor shows to be the first frame that holds the lamp."""

import os
import signal
import sys
import time
import unittest

from support import clockrecord, desktop, layout, paths
from support.atspi_bus import BusTest, descendants, poll, text, wait_for_value
from support.gamewindow import DARK, LIT, lamps_in
from support.kwin import FakeKeyboard, KWinSession, kwin_6_missing
from support.screencast import lamp_truth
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
        # The picture is recorded on mutter alone, through its own screen cast interface.
        options = {} if ON_KWIN else {"screen_cast": True}
        session = KWinSession if ON_KWIN else WaylandSession
        self.session = self.enterContext(session(
            paths.program(), env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}, **options))
        self.game = self.session.start()
        self.app = self.bus.application(self.game.pid)
        self.keyboard = FakeKeyboard(self.session) if ON_KWIN else RemoteKeyboard()
        self.addCleanup(self.keyboard.close)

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
        """Rounds started until one lights red, and the game knows when it was shown; and
        when the round started."""
        for round_no in range(1, ROUNDS_UNTIL_RED):
            started = clockrecord.now_ms()
            self.keyboard.press("a")
            wait_for_value(lambda: text(fields["rundenr"]), str(round_no), 10,
                           f"round {round_no}")
            if poll(lambda: self.lit_lamp(lamps), 15, f"a lamp in round {round_no}") == RED:
                return self.session.wait_lamp_moment(started), started
        self.fail(f"no red lamp in {ROUNDS_UNTIL_RED} rounds")

    def red_lamp_watched(self):
        """The recording of mutter's monitor, watching the red lamp's centre."""
        cast = self.session.screen_cast()
        self.addCleanup(cast.close)
        places = poll(lambda: lamps_in(cast.picture(self.session.home)), 10,
                      "the lamps in mutter's picture")
        cast.watch(places[:1])
        return cast

    def assert_first_frame(self, cast, lamp, started):
        """The lamp's moment is the presentation of a frame that shows it: no picture of that
        frame shows it dark, and none before it shows it lit."""
        dark, _ = cast.first_showing(0, DARK["red"], started)
        truth = lamp_truth(cast, 0, LIT["red"], dark["pts"], [lamp["at"]])
        said = (f"the lamp's moment {lamp['at']:.3f} ms ({lamp['source']}), its first picture "
                f"at {truth['pts']:.3f} ms, the one before at {truth['before']:.3f} ms")
        # Timed by its drawing where the presentation came too late: before any frame.
        self.assertGreater(truth["pts"], lamp["at"], said)
        if lamp["source"] == "presented":
            self.assertNotEqual(truth["frames"], "dark", said)

    def test_a_round_with_brakes_timed_by_their_keys_stamps_from_the_lamps_presentation(self):
        fields, lamps = self.enter_game()
        cast = None if ON_KWIN else self.red_lamp_watched()
        lamp, started = self.red_round(fields, lamps)
        if cast:
            self.assert_first_frame(cast, lamp, started)
            # Recording holds mutter up while it reads each frame back, and with it the keys.
            cast.close()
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
        # Each stamp is the whole millisecond of a moment within the call that pressed its
        # key, and each time shown is rounded to a whole millisecond.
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
