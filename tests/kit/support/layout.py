"""Where the game window's controls stand, which of them the game changes, and what the
program's windows are titled, as the program itself tells it (support.program): a control
moved or a window renamed in ui/ is moved or renamed for every test and the benchmark too."""

from typing import NamedTuple, Optional

from support import program


class Control(NamedTuple):
    """A control's box in its window's client area, what it says, and its name for screen
    readers."""
    kind: str
    x: int
    y: int
    width: int
    height: int
    caption: Optional[str]
    font: dict
    accessible_name: str


def control(name, window="game"):
    try:
        found = program.window(window)["controls"][name]
    except KeyError:
        raise AssertionError(f"no control {name!r} in the program's {window} window") from None
    return Control(found["kind"], found["x"], found["y"], found["width"], found["height"],
                   found["caption"], found["font"], found["accessibleName"])


def corner(name):
    """The top-left corner of a control in the game window's client area."""
    found = control(name)
    return found.x, found.y


def centre(name):
    found = control(name)
    return found.x + found.width // 2, found.y + found.height // 2


class Placement(NamedTuple):
    """Where a window opens: its frame's top-left corner on the screen, and its size, the
    frame's for a resizable window, the client area's below the menu bar for a fixed one."""
    left: int
    top: int
    width: int
    height: int
    resizable: bool


def placement(window):
    found = program.window(window)
    return Placement(found["left"], found["top"], found["width"], found["height"],
                     found["frame"] == "resizable")


# The program's file name, which names it on the accessibility bus and captions its
# message boxes.
PROGRAM_NAME = "blitzstopp"
RESULT_BOX = PROGRAM_NAME

_TITLES = {"GAME": "game", "RULES": "rules", "SETTINGS": "settings", "WELCOME": "welcome"}
# The game window's fields and captions that the game changes, and its dark lamps, red,
# yellow and green (a lit one stands in the same box).
_GAME_CONTROLS = {"FIELDS": "fields", "CAPTIONS": "captions", "LAMPS": "darkLamps"}


def __getattr__(name):
    """The windows' titles (GAME, RULES, SETTINGS, WELCOME), the game window's FIELDS,
    CAPTIONS and LAMPS, the lamps' names for screen readers (LAMP_NAMES), each window's
    placement by its title (PLACEMENTS) and the frame a window counts in its size where the
    desktop tells none, left, right, top and bottom (PLAIN_FRAME), read when first used, so
    that a module may import this one without a build."""
    if name in _TITLES:
        return program.window(_TITLES[name])["title"]
    if name in _GAME_CONTROLS:
        return tuple(program.window("game")[_GAME_CONTROLS[name]])
    if name == "PLACEMENTS":
        return {program.window(window)["title"]: placement(window) for window in _TITLES.values()}
    if name == "PLAIN_FRAME":
        frame = program.description()["plainFrame"]
        return frame["left"], frame["right"], frame["top"], frame["bottom"]
    if name == "LAMP_NAMES":
        return tuple(control(lamp).accessible_name for lamp in __getattr__("LAMPS"))
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")
