"""The real program played round after round through the X server by the X
driver: the reaction-time trials, and the rounds of the footprint."""

import random
import time

from services import cpu_between, thread_cpu_ms
from support.clockrecord import told
from support.processes import resident_kib
from support.xdriver import Driver

ROUNDS_PER_GAME = 20


def reaction_delays(rng):
    """Two reaction delays of 100 to 600 ms, apart enough that neither press
    waits behind the other one's handler."""
    while True:
        first, second = rng.uniform(100, 600), rng.uniform(100, 600)
        if abs(first - second) >= 20:
            return first, second


class Rounds:
    """Plays rounds: A, the lamp, then at red S and K after the drawn delays,
    at yellow or green D and L. Before the game's last round would be started
    the result box is closed and after it a new game begins."""

    def __init__(self, driver_program, env, pid, lamps, brake_buttons, ui=None, seed=1,
                 window=None, sources=None, pixels_in_window=False):
        self.driver = Driver(driver_program, env)
        self.ui = ui
        self.sources = sources
        self.rng = random.Random(seed)
        self.pid = pid
        self.driver.ask("lamps", *[c for xy in lamps for c in xy])
        for player, box in brake_buttons.items():
            self.driver.ask("player", player, *box)
        self.driver.ask("pid", pid)
        if window is not None:
            self.driver.ask("watch", window)
        if pixels_in_window:  # Xwayland's root shows none of its windows
            self.driver.ask("pixels", window)
        self.in_game = 0
        self.totals = {1: 0, 2: 0}
        self.rss_after_game = None

    def play(self, rounds=None, red_rounds=None, how=()):
        """Rounds until so many are played or so many lit red; how is passed on to the
        driver's round command ("hold", MS or "both")."""
        played, reds = [], 0
        while (rounds is None or len(played) < rounds) and (red_rounds is None or reds < red_rounds):
            result = self.one_round(how)
            played.append(result)
            reds += result["colour"] == "red"
        return played

    def one_round(self, how=()):
        self.in_game += 1
        last = self.in_game == ROUNDS_PER_GAME
        first, second = reaction_delays(self.rng)
        result = self.driver.ask("round", f"{first:.3f}", f"{second:.3f}", "box" if last else "-",
                                 *how)
        if result["colour"] == "red" and self.ui:
            self.read_shown(result)
        if self.sources:
            # Read once the shown times are there, so that both presses have been timed.
            result["sources"] = self.sources.take()
        if last:
            time.sleep(1)
            self.rss_after_game = resident_kib(self.pid)
            self.driver.ask("keys", "alt+d", "n")
            self.in_game = 0
            self.totals = {1: 0, 2: 0}
        return result

    def read_shown(self, result):
        for player, key in ((1, "s"), (2, "k")):
            shown = self.ui.wait_number(player, "time")
            total = self.ui.wait_number(player, "total")
            result["shown_" + key] = shown
            if shown is not None and total is not None:
                result["added_" + key] = total - self.totals[player]
                self.totals[player] = total

    def close(self):
        self.driver.close()


def readings(r):
    """The round's readings of the game's clock, in order; the lamp's moment told aside."""
    return [line for line in r.get("sources", []) if not told(line)]


def press_sources(r, keys):
    """Each key's reading of the game's clock. A red round's first reading is the lamp's;
    the X server hands the keys on in the order they were sent, and the game times them
    in that order."""
    return dict(zip(sorted(keys, key=lambda k: r["inj_" + k]), readings(r)[1:]))


def lamp_source(r):
    """The reading that timed the lamp's drawing, if the game recorded it, and what its
    moment was told by in the end."""
    lamp = next(iter(readings(r)), None)
    moment = next((line for line in r.get("sources", []) if told(line)), None)
    return lamp, moment


def idle_cpu(pid, seconds):
    """CPU share of the process over a stretch in which nothing happens."""
    before, start = thread_cpu_ms(pid), time.monotonic()
    time.sleep(seconds)
    used = cpu_between(before, thread_cpu_ms(pid))
    return used / ((time.monotonic() - start) * 1000) * 100


def reaction_trials(rounds):
    """One trial per timed brake at red, from the rounds the driver played."""
    trials = []
    for r in rounds:
        if r["colour"] != "red":
            continue
        sources = press_sources(r, ("s", "k"))
        for key in ("s", "k"):
            if r.get("shown_" + key) is None:
                continue
            injected, pixels = r["inj_" + key], r["t_pix"]
            server_injected, server_pixels = r.get("srv_inj_" + key, -1), r.get("srv_pix", -1)
            trials.append({
                "key": key.upper(), "pixels": pixels, "injected": injected,
                "true_ms": injected - pixels, "shown": r["shown_" + key],
                "server_true_ms": (server_injected - server_pixels
                                   if min(server_injected, server_pixels) > 0 else None),
                "added": r.get("added_" + key), "by_damage": r["by_damage"],
                "repaint_ms": r["btn_" + key] - injected if r["btn_" + key] > 0 else None,
                "source": sources.get(key),
            })
    return trials
