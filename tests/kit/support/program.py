"""What the program says of itself: its windows with their titles, placements and controls,
the cues it plays, which press plays which and what stands in for them, as the build's
describe_program wrote them into the build folder."""

import functools
import json
import os

from support import paths


@functools.cache
def description():
    path = os.path.join(paths.build_folder(), "program.json")
    try:
        with open(path, encoding="utf-8") as file:
            return json.load(file)
    except FileNotFoundError:
        raise AssertionError(f"{path} is missing: the build writes it") from None


def window(name):
    """One of "game", "rules", "settings" and "welcome"."""
    return description()["windows"][name]


def cue_files():
    """The file names of the cues the game plays from its working directory."""
    return tuple(description()["cues"])


def press_cues():
    """Per kind of press, "brake" or "drive", the file names of the cue it plays before the
    round's lamp ("early") and once each lamp has lit ("lit": red, yellow, green); None where
    it plays none."""
    return description()["pressCues"]


def stand_in_tone():
    """The tone the game sounds in place of a cue: its "hz" and "seconds", and the
    "readyWithinSeconds" after which it stands in for a cue not ready to play."""
    return description()["standInTone"]
