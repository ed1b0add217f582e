"""A private headless mutter, natively on Wayland, with the real program on it and keys
sent through mutter's own remote desktop interface.

Runs under dbus-run-session with Debian's own Python and its GObject bindings: mutter
takes its names on the test's session bus, and its remote desktop session lives as long
as the one connection that made it.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from support.atspi_bus import name_owned, poll
from support.clockrecord import ClockRecord
from support.compositor_output import CompositorOutput
from support.mutter import HeadlessMutter
from support.screencast import ScreenCast, ScreenCastPipeWire
from support.xsession import GAME_SEED

MUTTER = "mutter"
SCREEN = "1280x1024"

# The kernel's key codes (linux/input-event-codes.h) of the keys the tests press.
KEY_CODES = {"Tab": 15, "a": 30, "s": 31, "d": 32, "k": 37, "l": 38, "Shift_L": 42, "n": 49,
             "Alt_L": 56, "space": 57}

REMOTE_DESKTOP = "org.gnome.Mutter.RemoteDesktop"
REMOTE_DESKTOP_PATH = "/org/gnome/Mutter/RemoteDesktop"
SESSION_INTERFACE = "org.gnome.Mutter.RemoteDesktop.Session"


class WaylandSession:
    """mutter without X and the program on it, for the lifetime of a with block."""

    def __init__(self, program, env=None, screen_cast=False):
        """screen_cast: with a PipeWire daemon of its own, through which mutter can stream
        its monitor (screen_cast())."""
        self.program = os.path.abspath(program)
        self.pipewire = ScreenCastPipeWire() if screen_cast else None
        self.runtime = tempfile.mkdtemp(prefix="blitzstopp-wayland-runtime-")
        os.chmod(self.runtime, 0o700)
        self.home = tempfile.mkdtemp(prefix="blitzstopp-home-")
        self.workdir = tempfile.mkdtemp(prefix="blitzstopp-wayland-")
        self.extra_env = env or {}
        self.clock_record = ClockRecord(os.path.join(self.home, "clock-record.jsonl"))
        self.mutter = None
        self.mutter_output = None
        self.game = None
        self.output = None

    def __enter__(self):
        try:
            self._start_mutter()
        except BaseException:
            self.__exit__(*sys.exc_info())
            raise
        return self

    def _start_mutter(self):
        # Settings of its own: a client repeats a held key by its own timer, so a program
        # held up between a key's press and its release would see the press repeated.
        settings = os.path.join(self.home, "glib-2.0", "settings")
        os.makedirs(settings)
        with open(os.path.join(settings, "keyfile"), "w") as keyfile:
            keyfile.write("[org/gnome/desktop/peripherals/keyboard]\nrepeat=false\n")
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, HOME=self.home,
                   XDG_CONFIG_HOME=self.home, GSETTINGS_BACKEND="keyfile")
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        if self.pipewire:
            self.pipewire.__enter__()
            env.update(self.pipewire.mutter_env())
        self.mutter_output = CompositorOutput()
        try:
            self.mutter = self.compositor(env)
        except AssertionError as failure:
            self.mutter_output.started()
            # Stopped by now: all it said, once read.
            raise AssertionError(f"{failure}: {self.mutter_output.said(10)}") from None
        self.mutter_output.started()

    def compositor(self, env):
        """The compositor, started, its output to self.mutter_output.pipe; a session on
        another takes its place here."""
        # mutter says when its input thread has made a remote desktop's key (RemoteKeyboard).
        return HeadlessMutter(["--wayland", "--no-x11", "--virtual-monitor", SCREEN],
                              dict(env, MUTTER_DEBUG="input"), self.home, ("WAYLAND_DISPLAY",),
                              output=self.mutter_output.pipe, timeout=30)

    def __exit__(self, exc_type, *exc):
        if self.game and self.game.poll() is None:
            self.game.kill()
            self.game.wait()
        if exc_type is not None:
            if self.output:
                print(f"the program's output:\n{self.said()[-4000:]}", file=sys.stderr)
            if self.mutter_output:
                print(f"{self.mutter.name if self.mutter else 'the compositor'}'s output:\n"
                      f"{self.mutter_said()[-4000:]}", file=sys.stderr)
        if self.mutter:
            self.mutter.stop()
        if self.pipewire:
            self.pipewire.__exit__()
        if self.output:
            self.output.close()
        for folder in (self.runtime, self.home, self.workdir):
            shutil.rmtree(folder, ignore_errors=True)

    def env(self):
        """The program's environment: Wayland only, no X display to choose instead."""
        env = dict(os.environ)
        env.update({"WAYLAND_DISPLAY": self.mutter.told["WAYLAND_DISPLAY"],
                    "XDG_RUNTIME_DIR": self.runtime,
                    "HOME": self.home, "QT_QPA_PLATFORM": "wayland",
                    "BLITZSTOPP_TEST_SEED": GAME_SEED,
                    "BLITZSTOPP_TIME_SOURCES": self.clock_record.path})
        env.pop("DISPLAY", None)
        env.update(self.extra_env)
        return env

    def start(self, *args):
        self.output = tempfile.TemporaryFile()
        self.game = subprocess.Popen([self.program, *args], cwd=self.workdir, env=self.env(),
                                     stdout=self.output, stderr=subprocess.STDOUT)
        return self.game

    def screen_cast(self, points=()):
        """The recorder of mutter's monitor, watching the points given (support.screencast)."""
        return ScreenCast(dict(os.environ, **self.pipewire.mutter_env()), points)

    def wait_lamp_moment(self, round_started):
        """Returns once the game knows the moment of the lamp of the round started at
        round_started (clockrecord.now_ms()), its presentation by mutter, which comes
        after the lamp is seen on the accessibility bus."""
        return self.clock_record.wait_lamp_moment(round_started)

    @staticmethod
    def _read(log):
        log.seek(0)
        return log.read().decode(errors="replace")

    def said(self):
        return self._read(self.output)

    def mutter_said(self):
        return self.mutter_output.said()


def press_key(keyboard, key):
    """Presses and releases a key through keyboard._notify(code, pressed), which returns
    a moment by which the compositor had stamped it; returns the CLOCK_MONOTONIC
    milliseconds between which the compositor stamped the press."""
    code = KEY_CODES[key]
    before = time.monotonic() * 1000
    after = keyboard._notify(code, True)
    keyboard._notify(code, False)
    return before, after


def press_keys(keyboard, *keys):
    for key in keys:
        keyboard.press(key)


class RemoteKeyboard:
    """Keys pressed through mutter's remote desktop session of the WaylandSession given,
    made before the program starts; the keyboard focus decides which window gets them.

    mutter answers the call at once and makes the key's event later, on its input thread,
    stamped then: a key counts as stamped once mutter has said that it made the event."""

    def __init__(self, session):
        from gi.repository import Gio

        self.output = session.mutter_output

        # A connection of its own: the session ends when the connection that made it does.
        address = Gio.dbus_address_get_for_bus_sync(Gio.BusType.SESSION, None)
        self.bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        # mutter may take its names on the bus after it has started its client.
        poll(lambda: name_owned(self.bus, REMOTE_DESKTOP), 30, "mutter's remote desktop")
        self.session = self._call(REMOTE_DESKTOP_PATH, REMOTE_DESKTOP, "CreateSession",
                                  None, "(o)")[0]
        self._call(self.session, SESSION_INTERFACE, "Start")
        # The seat has no keyboard until a session's first key makes one, and a client loses
        # the keys sent before it has taken it up: a key that does nothing, before the program.
        self.press("Shift_L")

    def close(self):
        try:
            self._call(self.session, SESSION_INTERFACE, "Stop")
        finally:
            self.bus.close_sync(None)

    def _call(self, path, interface, method, args=None, reply=None):
        from gi.repository import Gio, GLib

        result = self.bus.call_sync(REMOTE_DESKTOP, path, interface, method, args,
                                    GLib.VariantType(reply) if reply else None,
                                    Gio.DBusCallFlags.NONE, 10000, None)
        return result.unpack() if result is not None else None

    def _notify(self, code, pressed):
        from gi.repository import GLib

        since = self.output.mark()
        self._call(self.session, SESSION_INTERFACE, "NotifyKeyboardKeycode",
                   GLib.Variant("(ub)", (code, pressed)))
        return self.output.wait_for(f"Emitting virtual key-{'press' if pressed else 'release'} "
                                    f"of key {code:#x} ", since)

    press = press_key
    keys = press_keys

    def chord(self, modifier, key):
        """A key pressed while a modifier is held."""
        self._notify(KEY_CODES[modifier], True)
        try:
            self.press(key)
        finally:
            self._notify(KEY_CODES[modifier], False)
