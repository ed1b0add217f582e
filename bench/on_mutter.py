"""The lamp on GNOME's compositor: the real program under a headless mutter, played
through its Xwayland by the X driver while the frame tap hears mutter's reports of the
game's frames. Per lamp, when mutter presented it against when Xwayland had its pixels;
per timed brake, the time shown against the key's stamp less that presentation."""

import contextlib
import os

import game_ui
from play import Rounds
from support.frametap import FrameTap
from support.mutter import MutterSession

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


def play(args, env, log, red_rounds=None, rounds=None):
    """Rounds on mutter until so many lit red, or so many were played."""
    with MutterSession(args.game, workdir=args.cues, env=env, log=log) as x, displayed_on(x):
        x.extra_env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        x.start()
        window = x.pass_welcome(names=None, timeout=30)  # the preset names kept
        ui = game_ui.GameUi(x.game.pid)
        player = Rounds(args.xdriver, x.env(), x.game.pid, ui.lamp_centres(),
                        {p: ui.brake_button(p) for p in (1, 2)}, ui=ui, seed=2, window=window,
                        pixels_in_window=True)
        tap = FrameTap(args.frametap, x.env(), window)
        played, reds = [], 0
        try:
            while (rounds is None or len(played) < rounds) and \
                    (red_rounds is None or reds < red_rounds):
                result = player.one_round()
                if result["colour"] != "none":
                    result["presented"] = lamp_presented(tap, result)
                played.append(result)
                reds += result["colour"] == "red"
        finally:
            tap.close()
            player.close()
        return played


def lamp_presented(tap, result):
    """When the first of the game's marked frames after the dark lamps was presented: the
    lamp's. A frame of an earlier lamp (the start-up firing's) is passed over."""
    while True:
        _, presented = tap.next_presentation(timeout=15)
        if presented > result["t_dark"]:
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
            trials.append({"shown": r["shown_" + key],
                           "presented_ms": key_at - r["presented"],
                           "pixels_ms": key_at - r["srv_pix"]})
    return trials


def lags(rounds):
    """Per lamp, how long after Xwayland had its pixels mutter presented it."""
    return [r["presented"] - r["srv_pix"] for r in rounds
            if "presented" in r and r.get("srv_pix", -1) > 0]
