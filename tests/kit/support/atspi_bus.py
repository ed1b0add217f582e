"""A private accessibility bus inside the test's D-Bus session, and ways to read the
program's controls over it.

Run the tests under dbus-run-session: the bus launcher and the registry daemon are
started here, in that session, and stopped by their pids. Needs Debian's own Python
with pyatspi and the GObject bindings.
"""

import importlib
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from support import layout, paths
from support.processes import stop
from support.desktop import Session

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
REGISTRY = "/usr/libexec/at-spi2-registryd"
APPLICATION = layout.PROGRAM_NAME


class BusReader:
    """Reads the program's windows and controls on the accessibility bus that its session
    has: the test's own (AccessibilityBus below), or the one D-Bus starts for the benchmark."""

    @property
    def atspi(self):
        # Imported at first use, once the bus is up: the library keeps the first bus it finds.
        return importlib.import_module("pyatspi")

    def application(self, pid, timeout=30):
        """The program's application object; by its process, since one that a test before
        has ended may still be listed."""
        def find():
            desktop = self.atspi.Registry.getDesktop(0)
            for app in children(desktop):
                if app.name == APPLICATION and app.get_process_id() == pid:
                    return app
            return None

        return poll(find, timeout, f"the application {APPLICATION!r} on the accessibility bus")

    def window(self, app, title, timeout=15):
        """The showing top-level window with this title."""
        return poll(lambda: next((w for w in children(app)
                                  if w.name == title and self.showing(w)), None),
                    timeout, f"the window {title!r} on the accessibility bus")

    def window_hidden(self, app, title, timeout=10):
        poll(lambda: not any(w.name == title and self.showing(w) for w in children(app)),
             timeout, f"the window {title!r} to leave the screen")

    def showing(self, accessible):
        return accessible.getState().contains(self.atspi.STATE_SHOWING)

    def visible(self, accessible):
        return accessible.getState().contains(self.atspi.STATE_VISIBLE)

    def extents(self, accessible):
        box = accessible.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def controls(self, window, role):
        """The window's visible controls of one role, with their top-left corners relative to
        the client area that holds them, in reading order: top to bottom, then left to right."""
        found = [a for a in descendants(window) if a.getRole() == role and self.visible(a)]
        if not found:
            return []
        cx, cy, _, _ = self.extents(found[0].parent)
        placed = []
        for accessible in found:
            x, y, _, _ = self.extents(accessible)
            placed.append(((x - cx, y - cy), accessible))
        placed.sort(key=lambda entry: (entry[0][1], entry[0][0]))
        return placed

    def control_at(self, window, role, corner):
        """The control of this role whose box starts at corner in the client area."""
        for place, accessible in self.controls(window, role):
            if place == corner:
                return accessible
        raise AssertionError(f"no control of role {role} at {corner}")

    def game_control(self, window, role, name):
        """A control of the game window by its name in the window's layout."""
        return self.control_at(window, role, layout.corner(name))

    def focused(self, window):
        """The window's control that has the keyboard focus; None for none."""
        return next((node for node in descendants(window)
                     if node.getState().contains(self.atspi.STATE_FOCUSED)), None)

    def past_welcome(self, app, keyboard, timeout=30):
        """Through the welcome window by its keys (keyboard.press), the preset names kept: to
        OK, then space, each key once the focus has taken the one before."""
        welcome = self.window(app, layout.WELCOME, timeout)
        poll(lambda: welcome.getState().contains(self.atspi.STATE_ACTIVE), timeout,
             "the welcome window to get the keyboard")
        focus = poll(lambda: self.focused(welcome), 10, "the focus in the welcome window")
        for role in (self.atspi.ROLE_TEXT, self.atspi.ROLE_PUSH_BUTTON):
            keyboard.press("Tab")
            focus = poll(lambda b=focus, r=role: (now := self.focused(welcome)) is not None and
                         now != b and now.getRole() == r and now, 10, "the focus to move on")
        keyboard.press("space")


class AccessibilityBus(BusReader):
    """The accessibility bus and its registry, for the lifetime of a with block. Once
    per process: the accessibility library keeps the first bus it has connected to."""

    def __init__(self):
        self.launcher = None
        self.registry = None
        self.runtime = None

    def __enter__(self):
        # Only our own bus: no outer desktop's bus address or X display to find another one by.
        for name in ("AT_SPI_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "NO_AT_BRIDGE"):
            os.environ.pop(name, None)
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _start(self):
        from gi.repository import Gio

        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        # The launcher puts the bus's socket at one fixed name in the runtime folder: a test
        # running beside this one would take it over, and its registry would get our program.
        self.runtime = tempfile.mkdtemp(prefix="blitzstopp-atspi-runtime-")
        self.launcher = subprocess.Popen([LAUNCHER, "--launch-immediately"],
                                         env=dict(os.environ, XDG_RUNTIME_DIR=self.runtime),
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        address = poll(lambda: self._bus_address(session), 15, "the accessibility bus")
        self.registry = subprocess.Popen([REGISTRY], stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
        bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        poll(lambda: name_owned(bus, "org.a11y.atspi.Registry"), 15,
             "the accessibility registry")
        bus.close_sync(None)

    def __exit__(self, *exc):
        for process in (self.registry, self.launcher):
            stop(process, 5)
        if self.runtime:
            shutil.rmtree(self.runtime, ignore_errors=True)

    @staticmethod
    def _bus_address(session):
        from gi.repository import Gio, GLib

        # No auto-start: the launcher we started must answer, not one the session spawns.
        reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                  None, GLib.VariantType("(s)"),
                                  Gio.DBusCallFlags.NO_AUTO_START, 1000, None)
        return reply.unpack()[0]

    def session(self, program, **options):
        """An X session, on the desktop the test runs on, whose program talks to this bus
        from its first window on; options are the session's own."""
        return Session(program, env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}, **options)


class BusTest(unittest.TestCase):
    """Tests that share one bus; each starts the program in an X session of its own."""

    bus = None

    @classmethod
    def setUpClass(cls):
        cls.bus = AccessibilityBus().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.bus.__exit__(None, None, None)

    def start(self, **options):
        """The program running in a fresh X session, and its application object on the bus."""
        x = self.enterContext(self.bus.session(paths.program(), **options))
        x.start()
        return x, self.bus.application(x.game.pid)

    def enter_game(self, **options):
        """The program past its welcome window: its session, its application object, and
        its game window by its X id and on the bus."""
        x, app = self.start(**options)
        self.bus.window(app, layout.WELCOME)
        window_id = x.pass_welcome()
        return x, app, window_id, self.bus.window(app, layout.GAME)


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def descendants(accessible):
    for child in children(accessible):
        yield child
        yield from descendants(child)


def text(accessible):
    """The whole text of a control with a text interface."""
    return accessible.queryText().getText(0, -1)


def wait_for_value(read, expected, timeout, what):
    """Polls read until it gives expected; on a timeout, says what it gave last."""
    seen = []

    def matches():
        seen[:] = [read()]
        return seen[0] == expected

    try:
        poll(matches, timeout, what)
    except AssertionError as error:
        last = repr(seen[0]) if seen else "nothing"
        raise AssertionError(f"{error}: wanted {expected!r}, last read {last}") from None


def name_owned(bus, name):
    """Whether a name has an owner on the bus connection given."""
    from gi.repository import Gio, GLib

    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus", "NameHasOwner", GLib.Variant("(s)", (name,)),
                          GLib.VariantType("(b)"), Gio.DBusCallFlags.NONE, 1000, None)
    return reply.unpack()[0]


def poll(read, timeout, what):
    """The first true value read returns; the bus may answer late or objects come and go,
    so errors count as not yet until the time is up."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = read()
            if value:
                return value
        except Exception as error:  # a D-Bus error or a vanished object
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise AssertionError(f"timed out waiting for {what}{detail}")
        time.sleep(0.1)
