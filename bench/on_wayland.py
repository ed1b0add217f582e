"""The lamp natively on Wayland: the real program under a headless mutter without X, its
keys pressed through mutter's remote desktop interface while mutter's screen cast records
the monitor. Per lamp, the moment the game took for it (wp_presentation) against the
first picture that shows it; per timed brake, the time shown against the key's press less
each of them."""

import random
import time

import game_ui
from play import ROUNDS_PER_GAME, reaction_delays
from support import clockrecord, layout
from support.atspi_bus import BusReader
from support.gamewindow import LAMP_WITHIN_S, lamp_pictured, lamps_dark_in, watch_lamps
from support.wayland_session import RemoteKeyboard, WaylandSession

KEYS = {1: "s", 2: "k"}


def play(args, env, played, red_rounds=None, rounds=None):
    """Rounds until so many lit red, or so many were played, each appended to played as it
    ends, so that a run that fails keeps the rounds before."""
    env = dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    with WaylandSession(args.game, env=env, screen_cast=True) as session:
        keyboard = RemoteKeyboard(session)
        session.start()
        bus = BusReader()
        app = bus.application(session.game.pid)
        bus.window(app, layout.WELCOME)
        cast = session.screen_cast()
        try:
            bus.past_welcome(app, keyboard)
            ui = game_ui.GameUi(session.game.pid)
            watch_lamps(cast, session.home)
            Rounds(session, keyboard, cast, ui).play(played, red_rounds, rounds)
        finally:
            cast.close()
            keyboard.close()


class Rounds:
    def __init__(self, session, keyboard, cast, ui):
        self.session, self.keyboard, self.cast, self.ui = session, keyboard, cast, ui
        self.rng = random.Random(3)
        self.in_game = 0

    def play(self, played, red_rounds, rounds):
        reds = 0
        while (rounds is None or len(played) < rounds) and \
                (red_rounds is None or reds < red_rounds):
            played.append(self.one_round())
            reds += played[-1]["colour"] == "red"

    def one_round(self):
        # A new game before the last round, whose start would open the result box.
        if self.in_game == ROUNDS_PER_GAME - 1:
            self.keyboard.chord("Alt_L", "d")
            self.keyboard.press("n")
            self.in_game = 0
        self.in_game += 1
        started = clockrecord.now_ms()
        self.keyboard.press("a")
        dark, _ = self.cast.first(lamps_dark_in, started, what="the lamps dark")
        lamp = self.session.clock_record.wait_lamp_moment(started, timeout=LAMP_WITHIN_S)
        colour, truth = lamp_pictured(self.cast, dark["pts"], lamp["at"])
        result = {"colour": colour, "moment": lamp, "picture": truth}
        if colour == "red":
            first, second = reaction_delays(self.rng)
            for player, delay in ((1, first), (2, second)):
                wait_until(lamp["at"] + delay)
                result["press_" + KEYS[player]] = self.keyboard.press(KEYS[player])
            for player in (1, 2):
                result["shown_" + KEYS[player]] = self.ui.wait_number(player, "time")
        else:
            for key in ("d", "l"):
                self.keyboard.press(key)
        return result


def wait_until(moment):
    left = moment - clockrecord.now_ms()
    if left > 0:
        time.sleep(left / 1000)


def trials(rounds):
    """One per timed brake: the time shown against the press (the middle of the call that
    made it, and half its length) less the lamp's first picture and less the game's moment."""
    found = []
    for r in rounds:
        if r["colour"] != "red":
            continue
        for key in KEYS.values():
            if r.get("shown_" + key) is None:
                continue
            before, after = r["press_" + key]
            pressed = (before + after) / 2
            presented = r["picture"]["presented"]
            found.append({"shown": r["shown_" + key], "within": (after - before) / 2,
                          "picture_ms": pressed - presented,
                          "moment_ms": pressed - r["moment"]["at"],
                          # the stamp's whole millisecond and the rounding of the time shown
                          "in_call": before - presented - 1 <= r["shown_" + key]
                          <= after - presented + 1,
                          "told": r["picture"]["told"], "source": r["moment"]["source"]})
    return found
