"""The test kit's recorder of mutter's picture (screencast): the whole monitor through
mutter's ScreenCast interface, and for each recorded picture mutter's stamp on it and the
colours at the points watched. The truth of when a lamp was first on the screen.

A picture is not the frame mutter presented but what mutter holds when it takes the
picture: it reads the clock and paints the stage anew into the stream's buffer, in an idle
callback right after a frame, or from a timer where that frame came within a refresh
interval of the last picture (mutter 43: meta_screen_cast_stream_src_maybe_record_frame,
clutter_stage_paint_to_buffer). So a picture stamped after a frame's presentation shows at
least what that frame showed, and a picture taken right after the frame shows just that.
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
# mutter 43 reads the clock for a frame's own picture a tenth of a millisecond after the
# frame's presentation; one taken later may hold what mutter was handed after that frame
# was painted.
OWN_PICTURE_MS = 1.0
# Less than half a refresh interval: by then the next frame's presentation is told apart.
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


def lamp_truth(cast, point, colour, pixels_at, told):
    """When the lamp was first on the screen, from the pictures, and what they say of the
    frame whose presentation mutter told the game (told, CLOCK_MONOTONIC ms; None where none
    was told): the first picture that shows the lamp after pixels_at, the moment the lamp's
    pixels were known to be with the X server, its stamp, the one before it, and
    - "dark": a picture stamped after the told presentation shows the lamp dark, so the
      frame, painted before, lacked it; missed pictures cannot make this wrong;
    - "shown": the first picture that shows the lamp is the told frame's own, stamped within
      OWN_PICTURE_MS of its presentation, and the one before it precedes that frame;
    - "earlier": a picture stamped before the told presentation already shows the lamp:
      mutter held it before painting that frame, and an earlier frame may have shown it;
    - "unknown": none of these, as where the frame's own picture was missed or taken late.
    "presented" is the told presentation where "shown", else the first picture's stamp (a
    little late). "pinned": no picture was missed between pixels_at and the first that
    shows the lamp, bar one within a refresh interval of the picture before."""
    shown, before = cast.first_showing(point, colour, pixels_at)
    if told is None:
        frames = "unknown"
    elif before is not None and before["pts"] > told:
        frames = "dark"
    elif shown["pts"] < told:
        frames = "earlier"
    elif shown["pts"] - told < OWN_PICTURE_MS and before is not None:
        frames = "shown"
    else:
        frames = "unknown"
    return {"pts": shown["pts"], "before": before["pts"] if before else None,
            "presented": told if frames == "shown" else shown["pts"],
            "told": frames == "shown", "frames": frames,
            "pinned": before is not None and before["pts"] + RECORDED_APART_MS <= pixels_at}
