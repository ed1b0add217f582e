"""GNOME's compositor for the tests: a headless mutter, started one way for all of them,
and the real program on it with its Xwayland, driven as an XSession is, with real X key
events (XTest into Xwayland) and screen dumps.

mutter runs in the test's own D-Bus session and is ended by its process id. It starts
the command given after its options once it takes Wayland clients; that command tells what it
was to know through a FIFO and then holds mutter up until we let go of a second one.
"""

import os
import select
import stat
import subprocess
import time

from support.clockrecord import ClockRecord
from support.processes import stop
from support.screencast import ScreenCast, ScreenCastPipeWire
from support.xsession import Screenshot, StackedScreenshot, XSession

X_SOCKETS = "/tmp/.X11-unix"


class HeadlessMutter:
    """mutter --headless with the options given. told names the variables of its clients'
    environment that it sets (the X display, the Wayland socket); their values are in
    self.told once it takes clients. Another compositor that starts a client of its
    choosing takes the same calls by its own command."""

    name = "mutter"

    @staticmethod
    def command(options, client):
        return ["mutter", "--headless", *options, "--", *client]

    def __init__(self, options, env, folder, told, output=subprocess.DEVNULL, timeout=60):
        ready, hold = (os.path.join(folder, name) for name in ("mutter-ready", "mutter-hold"))
        os.mkfifo(ready)
        os.mkfifo(hold)
        # Read and written here, so that neither opening waits for the other side.
        self.hold = os.open(hold, os.O_RDWR)
        reader = os.open(ready, os.O_RDWR | os.O_NONBLOCK)
        tell = " ".join(f'"${name}"' for name in told)
        command = f'printf "%s\\n" {tell} > "$0"; read -r _ < "$1"'
        self.process = subprocess.Popen(
            self.command(options, ["sh", "-c", command, ready, hold]),
            env=env, stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT)
        try:
            self.told = dict(zip(told, self._read(reader, len(told), timeout)))
        except BaseException:
            self.stop()
            raise
        finally:
            os.close(reader)

    def _read(self, reader, lines, timeout):
        said = b""
        deadline = time.monotonic() + timeout
        while said.count(b"\n") < lines:
            if self.process.poll() is not None:
                raise AssertionError(f"{self.name} ended with {self.process.returncode}")
            if time.monotonic() > deadline:
                raise AssertionError(f"{self.name} took no clients")
            # Woken by what the command writes; the short wait only looks after mutter.
            if select.select([reader], [], [], 0.5)[0]:
                said += os.read(reader, 4096)
        return said.decode().splitlines()[:lines]

    def stop(self):
        stop(self.process)
        if self.hold is not None:
            os.close(self.hold)  # the client command, if still there, ends on it
            self.hold = None


class MutterSession(XSession):
    """screen_cast: with a PipeWire daemon of its own, through which mutter can stream its
    monitor (screen_cast())."""

    def __init__(self, program, screen="1280x1024", screen_cast=False, **kwargs):
        super().__init__(program, screen=screen, **kwargs)
        self.mutter = None
        self.xauthority = None
        self.clock_record = ClockRecord(os.path.join(self.home, "clock-record.jsonl"))
        self.pipewire = ScreenCastPipeWire() if screen_cast else None

    def start_display(self):
        self.share_x_sockets()
        if self.pipewire:
            self.pipewire.__enter__()
        self.mutter = HeadlessMutter(["--wayland", "--virtual-monitor", self.screen],
                                     self.mutter_env(), self.home, ("DISPLAY", "XAUTHORITY"))
        self.xauthority = self.mutter.told["XAUTHORITY"]
        self.display = self.mutter.told["DISPLAY"]
        self.wait_window_manager()
        return self.display

    def wait_window_manager(self, timeout=60):
        """mutter runs its command before its window manager has taken the X display: a
        window mapped before then is adopted as already shown and never given the keyboard.
        The window manager is the client that redirects the maps of the root's children."""
        deadline = time.monotonic() + timeout
        while "SubstructureRedirect" not in self.root_events_wanted():
            if self.mutter.process.poll() is not None:
                raise AssertionError(f"mutter ended with {self.mutter.process.returncode}")
            if time.monotonic() > deadline:
                raise AssertionError("mutter's window manager does not take the X display")
            time.sleep(0.05)

    def root_events_wanted(self):
        """The events some client of the X server selects on the root window."""
        told = self.run("xwininfo", "-root", "-events")
        return told.partition("Someone wants these events:")[2].partition("Do not propagate")[0]

    def visible_windows(self, title):
        # mutter 48 draws its frames as X windows of their own, titled as the window inside.
        return [window for window in super().visible_windows(title)
                if "window id" not in self.run("xprop", "-id", window, "_MUTTER_FRAME_FOR",
                                               check=False)]

    def stop_display(self):
        if self.mutter:
            self.mutter.stop()
        if self.pipewire:
            self.pipewire.__exit__()

    def mutter_env(self):
        env = dict(os.environ)
        for variable in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"):
            env.pop(variable, None)
        env.update({"HOME": self.home, "XDG_RUNTIME_DIR": self.home})
        if self.pipewire:
            env.update(self.pipewire.mutter_env())
        return env

    def screen_cast(self, points):
        """The recorder of mutter's monitor, watching the points given (support.screencast)."""
        return ScreenCast(dict(os.environ, **self.pipewire.mutter_env()), points)

    def env(self):
        env = super().env()
        env["XAUTHORITY"] = self.xauthority
        env.setdefault("BLITZSTOPP_TIME_SOURCES", self.clock_record.path)
        return env

    def wait_lamp_moment(self, round_started):
        """The lamp's moment is its presentation by mutter, which the game learns after
        the test could see its pixels."""
        return self.clock_record.wait_lamp_moment(round_started)

    def screenshot(self):
        windows = []
        # Each window after its parent, siblings bottom to top. Xwayland gives no picture of
        # mutter's frames, nor of one that goes meanwhile: those are left out.
        for window in self.run("xdotool", "search", "--onlyvisible", "--name", "",
                               check=False).split():
            dump = subprocess.run(["xwd", "-id", window, "-silent"], env=self.env(),
                                  capture_output=True)
            if dump.returncode == 0:
                windows.append(Screenshot(dump.stdout))
        width, height = (int(n) for n in self.screen.split("x"))
        return StackedScreenshot(windows, width, height)

    @staticmethod
    def share_x_sockets():
        """Xwayland puts its socket where every user may, as an X server started by hand
        would find it."""
        os.makedirs(X_SOCKETS, exist_ok=True)
        if stat.S_IMODE(os.stat(X_SOCKETS).st_mode) != 0o1777:
            os.chmod(X_SOCKETS, 0o1777)
