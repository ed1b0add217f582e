"""The test kit's frame tap (frametap): what the X server delivers to the program under
test, recorded in the server: the program's key presses with their stamps, and the
compositor's reports of the frames the program marked, with when each was presented."""

import json
import queue
import subprocess
import threading
import time

from support.processes import stop


# The game puts the server's time on its clock within bounds of whole milliseconds and round
# trips, and mutter presents frames a 60 Hz period apart.
SAME_FRAME_MS = 8


class FrameTap:
    def __init__(self, program, env, window):
        self.process = subprocess.Popen([program, str(window)], env=env, stdout=subprocess.PIPE,
                                        text=True, bufsize=1)
        self.lines = queue.Queue()
        self.keys = []     # server stamps of the key presses, in order
        self.frames = {}   # serial: {"drawn": µs, "offset": µs}
        threading.Thread(target=self._read, daemon=True).start()
        self._next(lambda told: told.get("ready"), 10, "the frame tap to record")

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(json.loads(line))
        self.lines.put(None)

    def _next(self, wanted, timeout, what):
        deadline = time.monotonic() + timeout
        while True:
            try:
                told = self.lines.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                raise AssertionError(f"timed out waiting for {what}") from None
            if told is None:
                raise AssertionError(f"the frame tap ended waiting for {what}")
            if "key" in told:
                self.keys.append(told["time"])
            elif "serial" in told:
                self.frames.setdefault(told["serial"], {}).update(told)
            if wanted(told):
                return told

    def next_key(self, timeout=10):
        """The stamp of the next key press that reaches the program."""
        return self._next(lambda told: "key" in told, timeout, "a key press")["time"]

    def next_presentation(self, timeout=10):
        """The next marked frame whose presentation the compositor told: its serial and
        when it was presented, in the server's milliseconds."""
        told = self._next(lambda t: "offset" in t and t["serial"] > 0, timeout,
                          "a frame's timings")
        frame = self.frames[told["serial"]]
        if told["offset"] == 0 or "drawn" not in frame:
            raise AssertionError(f"the compositor told no presentation of frame {frame}")
        return told["serial"], (frame["drawn"] + told["offset"]) / 1000

    def presentation_near(self, moment, timeout=15):
        """The next marked frame presented within SAME_FRAME_MS of a moment (CLOCK_MONOTONIC
        ms, as the game's record tells it): the frame the game counted from, not one of an
        earlier picture."""
        while True:
            serial, presented = self.next_presentation(timeout)
            if abs(presented - moment) <= SAME_FRAME_MS:
                return serial, presented

    def presentations(self):
        """The presentations of the marked frames that the compositor told so far, in the
        server's milliseconds."""
        return [(f["drawn"] + f["offset"]) / 1000 for f in self.frames.values()
                if f.get("offset") and "drawn" in f]

    def close(self):
        stop(self.process)
        self.process.stdout.close()
