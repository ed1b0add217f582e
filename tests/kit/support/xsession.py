"""A private X server with the real program in it, driven by real X key events: Xvfb
alone, or the Xwayland of a headless mutter (support.mutter).

Runs with Debian's own Python and needs Xvfb, xdotool and xwd (x11-apps) only.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

from support import layout
from support.processes import stop

# The lamps and delays a test build draws with this seed: round 1 yellow after 4.8 s, round 2
# red after 2.7 s, 5.5 s on average over the first 20 rounds, red in four of ten from round 24.
GAME_SEED = "1623"


class XSession:
    def __init__(self, program, workdir=None, screen="1280x1024x24", env=None, log=None):
        """The program's output goes to the file log, added to it, or else to a file of
        the session's own; either is shown when the session ends by an exception."""
        self.program = os.path.abspath(program)
        self.own_workdir = workdir is None
        self.workdir = workdir or tempfile.mkdtemp(prefix="blitzstopp-x11-")
        self.home = tempfile.mkdtemp(prefix="blitzstopp-home-")
        self.screen = screen
        self.extra_env = env or {}
        self.xvfb = None
        self.game = None
        self.output = None
        self.log = log
        self.display = None
        self.bound_characters = set()

    # -- lifetime --------------------------------------------------------
    def __enter__(self):
        try:
            self.display = self.start_display()
        except BaseException:
            self.__exit__(*sys.exc_info())
            raise
        return self

    def start_display(self):
        """Starts the X server and returns its display once it takes clients."""
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen,
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            return ":" + pipe.readline().strip()

    def stop_display(self):
        stop(self.xvfb)

    def __exit__(self, exc_type, *exc):
        if self.game and self.game.poll() is None:
            self.game.kill()
            self.game.wait()
        if self.output:
            if exc_type is not None:  # what the program said belongs to the failure's report
                print(f"the program's output:\n{self.said()[-4000:]}", file=sys.stderr,
                      flush=True)
            self.output.close()
        self.stop_display()
        shutil.rmtree(self.home, ignore_errors=True)
        if self.own_workdir:
            shutil.rmtree(self.workdir, ignore_errors=True)

    def env(self):
        env = dict(os.environ)
        env.update({"DISPLAY": self.display, "HOME": self.home,
                    "XDG_RUNTIME_DIR": self.home, "QT_QPA_PLATFORM": "xcb",
                    "BLITZSTOPP_TEST_SEED": GAME_SEED})
        env.pop("WAYLAND_DISPLAY", None)
        env.update(self.extra_env)
        return env

    def start(self, *args):
        # Into a file: a pipe read only once the program has ended would stop it once full.
        if self.output:
            self.output.close()
        self.output = open(self.log, "ab+") if self.log else tempfile.TemporaryFile()
        self.game = subprocess.Popen([self.program, *args], cwd=self.workdir, env=self.env(),
                                     stdout=self.output, stderr=subprocess.STDOUT)
        return self.game

    def wait_lamp_moment(self, round_started):
        """Returns once the game knows the moment of the lamp of the round started at
        round_started (clockrecord.now_ms()): a press stamped later is judged against it.
        On a bare X server that moment is when it had the lamp's pixels, before a test
        could see them."""

    def said(self):
        """What the program has printed so far, standard output and error."""
        self.output.seek(0)
        return self.output.read().decode(errors="replace")

    def wait_exit(self, timeout=10):
        try:
            self.game.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end")
        return self.game.returncode

    # -- X tools -----------------------------------------------------------
    def run(self, *cmd, check=True):
        result = subprocess.run(cmd, env=self.env(), capture_output=True, text=True, timeout=30)
        if check and result.returncode != 0:
            raise AssertionError(f"{cmd} failed: {result.stderr}")
        return result.stdout

    def find_window(self, title, timeout=10):
        """The id of the visible window with exactly this title."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            ids = self.visible_windows(title)
            if ids:
                return ids[-1]
            self.check_alive()
            time.sleep(0.05)
        raise AssertionError(f"no window titled {title!r}")

    def window_gone(self, title, timeout=5):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not self.visible_windows(title):
                return True
            time.sleep(0.05)
        return False

    def visible_windows(self, title):
        return self.run("xdotool", "search", "--onlyvisible", "--name", f"^{title}$",
                        check=False).split()

    def wait_focus(self, window, timeout=10):
        """Waits until the X server sends the keys to this window: one that has only just
        appeared, or come back from under another, may not have them yet."""
        deadline = time.monotonic() + timeout
        while self.run("xdotool", "getwindowfocus", check=False).strip() != window:
            if time.monotonic() > deadline:
                raise AssertionError(f"the window {window} does not get the keyboard")
            self.check_alive()
            time.sleep(0.05)

    def choose(self, letter, wait_open=None):
        """A command of the game window's "Datei" menu, by its letter, once the menu that
        Alt+D opens is open (as wait_open waits for it, or else on the screen); FAHREN (&D)
        must be disabled, or Alt+D clicks it."""
        self.key("alt+d")
        (wait_open or self.wait_menu)()
        self.key(letter)

    def wait_menu(self):
        deadline = time.monotonic() + 10
        while not self.menu_open():
            if time.monotonic() > deadline:
                raise AssertionError("Alt+D opens no menu")
            self.check_alive()
            time.sleep(0.05)

    def menu_open(self):
        # The program's windows are the only ones on this server, and its menus the only
        # ones that bypass the window manager (Qt types a menu as one only when first shown).
        for window in self.run("xdotool", "search", "--onlyvisible", "--name", ".*",
                               check=False).split():
            if "Override Redirect State: yes" in self.run("xwininfo", "-id", window,
                                                          check=False):
                return True
        return False

    def geometry(self, window):
        """Absolute position and size of a window's client area."""
        info = self.run("xwininfo", "-id", window)
        values = {}
        for line in info.splitlines():
            if ":" in line:
                key, _, value = line.strip().partition(":")
                values[key] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def frame_extents(self, window):
        """The window manager's frame around a window: left, right, top and bottom; None
        where no window manager tells one."""
        told = self.run("xprop", "-id", window, "_NET_FRAME_EXTENTS", check=False)
        if "=" not in told:
            return None
        return tuple(int(n) for n in told.partition("=")[2].split(","))

    def key(self, *keys, delay=30):
        self.run("xdotool", "key", "--delay", str(delay), *keys)

    def type(self, text):
        self.bind_characters(text)
        self.run("xdotool", "type", "--delay", "30", text)

    def bind_characters(self, text):
        """xdotool types a character the keymap lacks by binding it to a spare key and unbinding
        it right after; a program that reads the new keymap only once it is unbound again gets
        no character (xdotool's known dropped or wrong characters). So each such character is
        bound to a spare key of its own for the rest of the session first."""
        wanted = sorted({c for c in text if ord(c) > 0x7e} - self.bound_characters)
        if not wanted:
            return
        spare = [line.split()[1] for line in self.run("xmodmap", "-pke").splitlines()
                 if line.startswith("keycode") and line.rstrip().endswith("=")
                 and int(line.split()[1]) > 8]
        if len(spare) < len(wanted):
            raise AssertionError(f"no spare key left for {wanted!r}")
        self.run("xmodmap", *[arg for code, c in zip(spare, wanted)
                              for arg in ("-e", f"keycode {code} = U{ord(c):04X} U{ord(c):04X}")])
        self.bound_characters.update(wanted)

    def pass_welcome(self, names=("Anna", "Ben"), timeout=10):
        """Types two names into the welcome window, or leaves its presets without names,
        and presses OK; returns the game window."""
        self.wait_focus(self.find_window(layout.WELCOME, timeout))
        if names:
            self.type(names[0])
            self.key("Tab")
            self.type(names[1])
        else:
            self.key("Tab")
        self.key("Tab", "space")
        game = self.find_window(layout.GAME)
        self.wait_focus(game)
        return game

    def check_alive(self):
        if self.game and self.game.poll() is not None:
            out = self.said()
            raise AssertionError(f"the program ended with {self.game.returncode}: {out}")

    # -- pixels ------------------------------------------------------------
    def screenshot(self):
        return Screenshot(subprocess.run(["xwd", "-root", "-silent"], env=self.env(),
                                         capture_output=True, check=True).stdout)

    def wait_for(self, condition, timeout=10, what="the condition"):
        """The first screen dump that meets the condition."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            shot = self.screenshot()
            if condition(shot):
                return shot
            self.check_alive()
            time.sleep(0.05)
        raise AssertionError(f"timed out waiting for {what}")


class Screenshot:
    """A 24/32-bit ZPixmap XWD dump of the root window, or of a window at its place in
    its parent (left, top)."""

    def __init__(self, data):
        fields = struct.unpack(">25I", data[:100])
        header_size, self.width, self.height = fields[0], fields[4], fields[5]
        self.left, self.top = struct.unpack(">2i", data[88:96])
        self.bits_per_pixel, self.bytes_per_line = fields[11], fields[12]
        byte_order, ncolors = fields[7], fields[19]
        self.little = byte_order == 0
        self.red_mask, self.green_mask, self.blue_mask = fields[14], fields[15], fields[16]
        self.pixels = data[header_size + ncolors * 12:]

    def pixel(self, x, y):
        offset = y * self.bytes_per_line + x * (self.bits_per_pixel // 8)
        raw = self.pixels[offset:offset + 4]
        value = int.from_bytes(raw, "little" if self.little else "big")

        def channel(mask):
            shift = (mask & -mask).bit_length() - 1
            return (value & mask) >> shift

        return channel(self.red_mask), channel(self.green_mask), channel(self.blue_mask)


class StackedScreenshot:
    """The screen put together from dumps of the root's mapped children, bottom to top,
    where the X server keeps no picture of the root itself (a rootless Xwayland)."""

    def __init__(self, windows, width, height):
        self.windows = windows[::-1]  # the topmost first
        self.width, self.height = width, height

    def pixel(self, x, y):
        for shot in self.windows:
            if 0 <= x - shot.left < shot.width and 0 <= y - shot.top < shot.height:
                return shot.pixel(x - shot.left, y - shot.top)
        return 0, 0, 0


def close(colour, expected, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))
