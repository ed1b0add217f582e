"""The real program on GNOME's compositor: a headless mutter with its Xwayland, driven
as an XSession is, with real X key events (XTest into Xwayland) and screen dumps.

mutter runs in the test's own D-Bus session and is ended by its process id. It starts
the command given after its options once its X display takes clients and its window
manager runs; that command tells the display and Xwayland's authority file through a
FIFO and then holds mutter up until the session lets go of a second one.
"""

import os
import select
import stat
import subprocess
import time

from support.processes import stop
from support.xsession import Screenshot, StackedScreenshot, XSession

X_SOCKETS = "/tmp/.X11-unix"
# What mutter's command does: tells the X display and its authority file, then waits for
# the end of the session's hold, when mutter ends with it.
READY_COMMAND = 'printf "%s\\n%s\\n" "$DISPLAY" "$XAUTHORITY" > "$0"; read -r _ < "$1"'


class MutterSession(XSession):
    def __init__(self, program, screen="1280x1024", **kwargs):
        super().__init__(program, screen=screen, **kwargs)
        self.mutter = None
        self.xauthority = None
        self.hold = None

    def start_display(self):
        self.share_x_sockets()
        ready, hold = (os.path.join(self.home, name) for name in ("mutter-ready", "mutter-hold"))
        os.mkfifo(ready)
        os.mkfifo(hold)
        # Read and written here, so that neither opening waits for the other side.
        self.hold = os.open(hold, os.O_RDWR)
        reader = os.open(ready, os.O_RDWR | os.O_NONBLOCK)
        env = self.mutter_env()
        self.mutter = subprocess.Popen(
            ["mutter", "--headless", "--wayland", "--virtual-monitor", self.screen,
             "--", "sh", "-c", READY_COMMAND, ready, hold],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        try:
            display, self.xauthority = self.read_ready(reader)
        finally:
            os.close(reader)
        return display

    def read_ready(self, reader, timeout=60):
        told = b""
        deadline = time.monotonic() + timeout
        while told.count(b"\n") < 2:
            if self.mutter.poll() is not None:
                raise AssertionError(f"mutter ended with {self.mutter.returncode}")
            if time.monotonic() > deadline:
                raise AssertionError("mutter's X display did not come up")
            # Woken by what the command writes; the short wait only looks after mutter.
            if select.select([reader], [], [], 0.5)[0]:
                told += os.read(reader, 4096)
        display, xauthority = told.decode().splitlines()[:2]
        return display, xauthority

    def stop_display(self):
        stop(self.mutter)
        if self.hold is not None:
            os.close(self.hold)  # mutter's command, if still there, ends on it

    def mutter_env(self):
        env = dict(os.environ)
        for variable in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"):
            env.pop(variable, None)
        env.update({"HOME": self.home, "XDG_RUNTIME_DIR": self.home})
        return env

    def env(self):
        env = super().env()
        env["XAUTHORITY"] = self.xauthority
        return env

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
