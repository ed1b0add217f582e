"""Where the game window's controls stand, which of them the game changes, and what the
program's windows are titled, read from the layout tables and window placements in ui/
and the controls in game/: a control moved or a window renamed there is moved or renamed
for every test and the benchmark too."""

import os
import re
from typing import NamedTuple, Optional

SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")

# One row of a layout table: {&TForm1::name, {x, y[, width, height]}, the rest...}
ROW = re.compile(r"\{\s*&TForm1::(?P<name>\w+)\s*,\s*\{(?P<box>[\d\s,]+)\}(?P<rest>[^{}]*)\}")
STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')
TITLE = re.compile(r'(?:WindowPlacement\s+\w+\s*\{|setWindowTitle\()\s*"([^"]*)"')
ENUM = r"enum\s+class\s+{}\s*\{{(?P<names>[^}}]*)\}}"


class Control(NamedTuple):
    """A control's box in the client area (labels have no size of their own), and the
    strings of its row: a caption, a font's family or an accessible name."""
    x: int
    y: int
    width: Optional[int]
    height: Optional[int]
    strings: tuple


def _source(name):
    with open(os.path.join(SOURCES, name), encoding="utf-8") as source:
        return source.read()


def _controls(name):
    controls = {}
    for row in ROW.finditer(_source(name)):
        numbers = [int(n) for n in row["box"].split(",")]
        if len(numbers) == 2:
            numbers += [None, None]
        controls[row["name"]] = Control(*numbers, tuple(STRING.findall(row["rest"])))
    return controls


def _title(name):
    found = TITLE.search(_source(name))
    if not found:
        raise AssertionError(f"no window title in {name}")
    return found[1]


def _enum(name, file):
    found = re.search(ENUM.format(name), _source(file))
    if not found:
        raise AssertionError(f"no enum class {name} in {file}")
    return tuple(re.findall(r"\w+", re.sub(r"//.*", "", found["names"])))


CONTROLS = _controls("ui/Ampel.cpp")
# The game window's fields and captions that the game changes.
FIELDS = _enum("Field", "game/Controls.h")
CAPTIONS = _enum("Caption", "game/Controls.h")


def control(name):
    try:
        return CONTROLS[name]
    except KeyError:
        raise AssertionError(f"no control {name!r} in the layout tables of ui/Ampel.cpp") \
            from None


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


PLACEMENT = re.compile(r'WindowPlacement\s+\w+\s*\{\s*"[^"]*"\s*,\s*\{\s*(\d+)\s*,\s*(\d+)\s*\}'
                       r'\s*,\s*\{\s*(\d+)\s*,\s*(\d+)\s*\}\s*,\s*platform::Frame::(\w+)')


def _placement(name):
    found = PLACEMENT.search(_source(name))
    if not found:
        raise AssertionError(f"no window placement in {name}")
    return Placement(*(int(n) for n in found.groups()[:4]), found[5] == "resizable")


def _plain_frame():
    found = re.search(r"plainFrame\{\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)\s*\}",
                      _source("platform/windows/FramedWindow.h"))
    if not found:
        raise AssertionError("no plain frame in platform/windows/FramedWindow.h")
    left, top, right, bottom = (int(n) for n in found.groups())
    return left, right, top, bottom


GAME = _title("ui/Ampel.cpp")
RULES = _title("ui/Ampel2.cpp")
SETTINGS = _title("ui/Ampel3.cpp")
WELCOME = _title("ui/Ampel4.cpp")
# The frame a window counts in its size where the desktop tells none: left, right, top and
# bottom, as a window manager's _NET_FRAME_EXTENTS.
PLAIN_FRAME = _plain_frame()
# Each window's placement by its title.
PLACEMENTS = {title: _placement(source) for title, source in (
    (GAME, "ui/Ampel.cpp"), (RULES, "ui/Ampel2.cpp"), (SETTINGS, "ui/Ampel3.cpp"),
    (WELCOME, "ui/Ampel4.cpp"))}
# The program's file name, which names it on the accessibility bus and captions its
# message boxes.
PROGRAM_NAME = "blitzstopp"
RESULT_BOX = PROGRAM_NAME

# The dark lamps, red, yellow and green; a lit one stands in the same box.
LAMPS = ("rot_aus", "gelb_aus", "gruen_aus")
LAMP_NAMES = tuple(control(name).strings[0] for name in LAMPS)
