"""The lamp on GNOME's compositor: the real program under a headless mutter, played
through its Xwayland by the X driver while the frame tap hears mutter's reports of the
game's frames and mutter's screen cast records the monitor. Per lamp, when mutter
presented it against when Xwayland had its pixels, and the first recorded picture that
shows it; per timed brake, the time shown against the key's stamp less each of them."""

import contextlib
import os

import game_ui
from play import Rounds, lamp_source
from services import BusyProcesses
from support.frametap import FrameTap
from support.gamewindow import LIT
from support.mutter import MutterSession
from support.screencast import RECORDED_APART_MS, STAMP_AFTER_MS, lamp_truth

@contextlib.contextmanager
def displayed_on(x):
    """The accessibility bus's clients here look for the program on x's display."""
    saved = {name: os.environ.get(name) for name in ("DISPLAY", "XAUTHORITY")}
    os.environ.update({"DISPLAY": x.display, "XAUTHORITY": x.xauthority})
    try:
        yield
    finally:
        for name, value in saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value


def play(args, env, log, red_rounds=None, rounds=None, screen_cast=True, busy=0):
    """Rounds on mutter until so many lit red, or so many were played, with mutter's
    monitor recorded or not and so many CPUs kept busy meanwhile (from the first round on:
    the accessibility bus may not find the game in time while they are); and how long after
    the presentation of each of the game's frames the next picture was stamped."""
    with MutterSession(args.game, workdir=args.cues, env=env, log=log,
                       screen_cast=screen_cast) as x, displayed_on(x):
        x.extra_env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        x.start()
        window = x.pass_welcome(names=None, timeout=30)  # the preset names kept
        ui = game_ui.GameUi(x.game.pid)
        player = Rounds(args.xdriver, x.env(), x.game.pid, ui.lamp_centres(),
                        {p: ui.brake_button(p) for p in (1, 2)}, ui=ui, seed=2, window=window,
                        sources=x.clock_record, pixels_in_window=True)
        tap = FrameTap(args.frametap, x.env(), window)
        cast = x.screen_cast(ui.lamp_centres()) if screen_cast else None
        played, reds = [], 0
        try:
            with BusyProcesses(busy):
                while (rounds is None or len(played) < rounds) and \
                        (red_rounds is None or reds < red_rounds):
                    played.append(one_round(player, tap, cast))
                    reds += played[-1]["colour"] == "red"
            presentations = tap.presentations()
            pictures = cast.since(0) if cast else []
        finally:
            if cast:
                cast.close()
            tap.close()
            player.close()
        return played, stamps_after_presentation(presentations, pictures)


def one_round(player, tap, cast):
    """A round, and its lamp's presentation and first picture."""
    result = player.one_round()
    if result["colour"] != "none":
        result["presented"] = lamp_presented(tap, result)
        moment = lamp_source(result)[1] or {}
        result["known_first"] = moment.get("first", False)
        result["frames_told"] = [f for f in tap.frames.values()
                                 if f.get("drawn", 0) / 1000 > result["t_dark"]]
        if cast:
            lamp = list(LIT).index(result["colour"])
            result["picture"] = lamp_truth(cast, lamp, LIT[result["colour"]], result["srv_pix"],
                                           result["presented"])
    return result


def lamp_presented(tap, result):
    """When the first of the game's marked frames after the lamp's pixels was presented: the
    lamp's. A frame of an earlier lamp (the start-up firing's, which mutter may tell after the
    round began) is passed over."""
    while True:
        _, presented = tap.next_presentation(timeout=15)
        if presented > max(result["t_dark"], result.get("srv_pix", -1)):
            return presented


def trials(rounds):
    trials = []
    for r in rounds:
        if r["colour"] != "red":
            continue
        for key in ("s", "k"):
            key_at = r.get("srv_inj_" + key, -1)
            if r.get("shown_" + key) is None or key_at <= 0:
                continue
            picture = r.get("picture", {})
            trials.append({"shown": r["shown_" + key],
                           "presented_ms": key_at - r["presented"],
                           "pixels_ms": key_at - r["srv_pix"],
                           "picture_ms": key_at - picture["presented"] if picture else None,
                           "picture_told": picture.get("told", False),
                           "frames": picture.get("frames"),
                           "pinned": picture.get("pinned", False),
                           "frames_apart": frames_apart(r)})
    return trials


def frames_apart(r):
    """How many refresh intervals the first picture that shows the lamp came after the frame
    the game counted from: 0 where they are the same frame."""
    if "picture" not in r:
        return None
    return round((r["picture"]["presented"] - r["presented"]) / RECORDED_APART_MS)


def stamps_after_presentation(presentations, pictures):
    """For each of the game's frames whose presentation mutter told, how long after it its
    picture was stamped, in ms; None for a frame that has no picture of its own, none
    stamped within half a refresh interval of its presentation."""
    stamps = sorted(p["pts"] for p in pictures)
    after = []
    for presented in presentations:
        own = [s - presented for s in stamps if presented <= s < presented + STAMP_AFTER_MS]
        after.append(min(own) if own else None)
    return after


def lags(rounds):
    """Per lamp, how long after Xwayland had its pixels mutter presented it."""
    return [r["presented"] - r["srv_pix"] for r in rounds
            if "presented" in r and r.get("srv_pix", -1) > 0]
