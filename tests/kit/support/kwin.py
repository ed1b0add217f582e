"""KDE's compositor for the tests: a headless KWin 6 (kwin_wayland --virtual) with its
Xwayland, the real program on it choosing its platform by itself, and keys sent through
KWin's fake input protocol (org_kde_kwin_fake_input), which KWin stamps on its steady
clock, CLOCK_MONOTONIC, as the kernel stamps a real key.

KWin starts the command given after its options once it takes clients, as mutter does;
HeadlessMutter's FIFOs tell us its clients' environment.
"""

import os
import shlex
import shutil
import socket
import struct
import subprocess

from support.clockrecord import now_ms
from support.mutter import HeadlessMutter
from support.wayland_session import SCREEN, WaylandSession, press_key, press_keys

KWIN = "kwin_wayland"
FAKE_INPUT = "org_kde_kwin_fake_input"
FAKE_INPUT_VERSION = 4  # keyboard_key came with it


def kwin_6_missing():
    """Why there is no KWin 6 here to test on, or None."""
    if shutil.which(KWIN) is None:
        return f"no {KWIN} here (Debian 13's kwin-wayland is KWin 6.3)"
    said = subprocess.run([KWIN, "--version"], capture_output=True, text=True).stdout.split()
    version = said[-1] if said else "?"
    if not version.split(".")[0].isdigit() or int(version.split(".")[0]) < 6:
        return f"{KWIN} {version} is older than KWin 6 (Debian 12 has 5.27)"
    return None


class HeadlessKWin(HeadlessMutter):
    name = KWIN

    @staticmethod
    def command(options, client):
        # KWin starts each application it is given as one command line of its own.
        return [KWIN, "--virtual", "--xwayland", *options, shlex.join(client)]


class KWinSession(WaylandSession):
    """KWin and its Xwayland, and the program on it with both displays to choose from."""

    def compositor(self, env):
        # Settings of its own, as mutter's: no key repeat of the compositor's.
        with open(os.path.join(self.home, "kcminputrc"), "w") as settings:
            settings.write("[Keyboard]\nKeyRepeat=nothing\n")
        # Fake input is KWin's to grant to the programs a desktop entry names; a
        # test's compositor grants it to every client.
        env = dict(env, KWIN_WAYLAND_NO_PERMISSION_CHECKS="1")
        width, height = SCREEN.split("x")
        return HeadlessKWin(["--width", width, "--height", height, "--no-lockscreen"], env,
                            self.home, ("WAYLAND_DISPLAY", "DISPLAY", "XAUTHORITY"),
                            output=self.mutter_output.pipe, timeout=60)

    def env(self):
        env = super().env()
        env["DISPLAY"] = self.mutter.told["DISPLAY"]
        if self.mutter.told["XAUTHORITY"]:
            env["XAUTHORITY"] = self.mutter.told["XAUTHORITY"]
        env.pop("QT_QPA_PLATFORM")  # the program chooses
        return env


class Wire:
    """A Wayland connection spoken by hand: requests out, events read up to a sync's end."""

    def __init__(self, path):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect(path)
        self.next_id = 2
        self.pending = b""

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, object_id, opcode, *args):
        body = b"".join(self._arg(arg) for arg in args)
        self.socket.sendall(struct.pack("<II", object_id, (8 + len(body)) << 16 | opcode) + body)

    @staticmethod
    def _arg(arg):
        if isinstance(arg, str):
            data = arg.encode() + b"\0"
            return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)
        return struct.pack("<I", arg)

    def roundtrip(self):
        """The events until the compositor has handled every request sent so far."""
        callback = self.new_id()
        self.send(1, 0, callback)  # wl_display.sync
        events = []
        while True:
            object_id, opcode, body = self._event()
            if object_id == 1 and opcode == 0:  # wl_display.error
                _, code = struct.unpack_from("<II", body)
                raise AssertionError(f"the compositor refused a request: error {code}")
            if object_id == callback:
                return events
            events.append((object_id, opcode, body))

    def _event(self):
        while len(self.pending) < 8 or len(self.pending) < self._size():
            data = self.socket.recv(65536)
            if not data:
                raise AssertionError("the compositor closed the connection")
            self.pending += data
        size = self._size()
        object_id, opcode = struct.unpack_from("<IH", self.pending)
        body, self.pending = self.pending[8:size], self.pending[size:]
        return object_id, opcode, body

    def _size(self):
        return struct.unpack_from("<I", self.pending, 4)[0] >> 16

    def close(self):
        self.socket.close()


class FakeKeyboard:
    """Keys pressed through KWin's fake input; the keyboard focus decides which window
    gets them."""

    def __init__(self, session):
        told = session.mutter.told
        self.wire = Wire(os.path.join(session.runtime, told["WAYLAND_DISPLAY"]))
        registry = self.wire.new_id()
        self.wire.send(1, 1, registry)  # wl_display.get_registry
        names = {}
        for object_id, opcode, body in self.wire.roundtrip():
            if object_id == registry and opcode == 0:  # wl_registry.global
                name, length = struct.unpack_from("<II", body)
                names[body[8:8 + length - 1].decode()] = name
        if FAKE_INPUT not in names:
            raise AssertionError(f"KWin offers no {FAKE_INPUT}")
        self.fake_input = self.wire.new_id()
        self.wire.send(registry, 0, names[FAKE_INPUT], FAKE_INPUT, FAKE_INPUT_VERSION,
                       self.fake_input)
        self.wire.send(self.fake_input, 0, "Blitzstopp tests", "the test presses the keys")
        self.wire.roundtrip()

    def close(self):
        self.wire.close()

    def _notify(self, code, pressed):
        self.wire.send(self.fake_input, 10, code, 1 if pressed else 0)  # keyboard_key
        self.wire.roundtrip()
        return now_ms()

    press = press_key
    keys = press_keys
