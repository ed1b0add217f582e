"""The test kit's recorder of mutter's picture (screencast): the whole monitor through
mutter's ScreenCast interface, and for each recorded picture mutter's stamp on it and the
colours at the points watched. The truth of when a lamp was first on the screen.

mutter records a picture right after it painted a frame, and at most one per refresh
interval: a frame painted sooner after the last recorded one is left out. A picture's
stamp is taken a little after the presentation of the frame it holds (STAMP_AFTER_MS).
"""

import json
import os
import queue
import subprocess
import threading

import numpy as np

from support import paths
from support.processes import stop
from support.pulse import PipeWireServer
from support.xsession import close

# The least time between two recorded pictures, one refresh interval at 60 Hz.
RECORDED_APART_MS = 1000 / 60
# mutter 43 reads the clock for a picture's stamp in an idle callback after the paint: a
# tenth of a millisecond after the frame's presentation, more on a busy machine, but less
# than half a refresh interval, by which the next frame's presentation is told apart.
STAMP_AFTER_MS = RECORDED_APART_MS / 2


class ScreenCastPipeWire(PipeWireServer):
    """pipewire and wireplumber for mutter to stream its monitor through; started before
    mutter, which connects at start-up, and ended after it."""

    name = "pipewire for the screen cast"
    pulse = False

    def ready(self):
        return os.path.exists(os.path.join(self.runtime, "pipewire-0"))

    def wait_ready(self, timeout=30):
        self.wait_for(self.ready, "pipewire's socket", timeout)

    def mutter_env(self):
        """What mutter and the recorder need to find the daemon."""
        return {"PIPEWIRE_RUNTIME_DIR": self.runtime}


def showing(told, colour):
    """Whether a colour as the recorder tells it ("rrggbb") is close to (r, g, b)."""
    return close(bytes.fromhex(told), colour)


class ScreenCast:
    """The recorder, watching the given points of the monitor."""

    def __init__(self, env, points=(), program_path=None, timeout=30):
        self.points = list(points)
        self.process = subprocess.Popen(
            [program_path or paths.screencast(), *(f"{x},{y}" for x, y in self.points)], env=env,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
            bufsize=1)
        self.lock = threading.Condition()  # notified at each picture
        self.pictures = []  # each {"pts", "arrived", "colours"}, in order
        self.said = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        try:
            self.format = self.said.get(timeout=timeout)
        except queue.Empty:
            self.close()
            raise AssertionError("the screen cast recorded nothing") from None
        if self.format is None:
            raise AssertionError("the screen cast ended: " + self.process.stderr.read())

    def _read(self):
        for line in self.process.stdout:
            told = json.loads(line)
            if told.get("watching"):
                with self.lock:
                    self.pictures = []  # of the points watched before
            if told.get("ready") or "kept" in told or "watching" in told:
                self.said.put(told)
            elif "colours" in told:
                with self.lock:
                    self.pictures.append(told)
                    self.lock.notify_all()
        with self.lock:
            self.lock.notify_all()
        self.said.put(None)

    def close(self):
        self.process.stdin.close()
        stop(self.process)
        self.process.stdout.close()
        self.process.stderr.close()

    def watch(self, points):
        """Watches these points from the next picture on."""
        self.points = list(points)
        self._tell("watch " + " ".join(f"{x},{y}" for x, y in self.points))
        self._told("watching")

    def _told(self, what, timeout=10):
        try:
            told = self.said.get(timeout=timeout)
        except queue.Empty:
            raise AssertionError(f"the screen cast told nothing of {what}") from None
        if told is None:
            raise AssertionError("the screen cast ended: " + self.process.stderr.read())
        return told

    def picture(self, folder, timeout=10):
        """The latest picture whole (the next, while points are watched), as rows of
        (r, g, b)."""
        path = os.path.join(folder, "picture.ppm")
        self._tell(f"keep {path}")
        self._told("the picture kept", timeout)
        with open(path, "rb") as ppm:
            _, size, _ = (ppm.readline() for _ in range(3))
            width, height = (int(n) for n in size.split())
            data = ppm.read()
        return np.frombuffer(data, dtype=np.uint8).reshape(height, width, 3)

    def _tell(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()

    def since(self, moment):
        """The pictures stamped after a moment of CLOCK_MONOTONIC, in milliseconds."""
        with self.lock:
            return [p for p in self.pictures if p["pts"] > moment]

    def first_showing(self, point, colour, after, timeout=10):
        """The first picture stamped after `after` whose colour at the point-th point is
        `colour` (r, g, b), with the picture before it: (picture, before). Waits for it."""
        return self.first(lambda picture: showing(picture["colours"][point], colour), after,
                          timeout, f"{colour} at {self.points[point]}")

    def first(self, wanted, after, timeout=10, what="the picture wanted"):
        """The first picture stamped after `after` that is wanted, with the one before it."""
        def found():
            for i, picture in enumerate(self.pictures):
                if picture["pts"] > after and wanted(picture):
                    return picture, self.pictures[i - 1] if i else None
            return None

        with self.lock:
            if self.lock.wait_for(lambda: found() or self.process.poll() is not None, timeout):
                if found():
                    return found()
        raise AssertionError(f"no picture showed {what}")


def presentation_of(stamp, presentations):
    """The presentation, of those mutter told (CLOCK_MONOTONIC ms), of the frame that a
    picture stamped at `stamp` holds; None where mutter told none of that frame."""
    held = [p for p in presentations if 0 <= stamp - p < STAMP_AFTER_MS]
    return max(held) if held else None


def lamp_truth(cast, point, colour, pixels_at, presentations):
    """When the lamp was first on the screen, from the pictures: the first picture that
    shows it, its stamp and the presentation of its frame where mutter told it (else the
    stamp, a little late), and what the pictures say of the frames mutter told:
    - "shown": the first picture that shows the lamp holds a frame mutter told;
    - "dark": a frame mutter told after the lamp's pixels reached the X server (pixels_at)
      was pictured with the lamp dark;
    - "unknown": neither. mutter records a frame in an idle callback after its paint, which
      on a busy machine may run late, after the next paint: that picture holds the newest.
    And whether the pictures pin the lamp to that frame: a frame left out of the recording
    was painted within one refresh interval of the picture before; it could have shown the
    lamp first only if painted after pixels_at."""
    shown, before = cast.first_showing(point, colour, pixels_at)
    presented = presentation_of(shown["pts"], presentations)
    dark = before is not None and presentation_of(before["pts"], presentations) is not None \
        and presentation_of(before["pts"], presentations) > pixels_at
    return {"pts": shown["pts"], "before": before["pts"] if before else None,
            "presented": shown["pts"] if presented is None else presented,
            "told": presented is not None,
            "frames": "shown" if presented is not None else "dark" if dark else "unknown",
            "pinned": before is not None and before["pts"] + RECORDED_APART_MS <= pixels_at}
