"""A compositor's standard output and error, read through a pipe as it writes them: kept
whole for a failure's report, and each line with the moment it was read, so that a test
can wait for what the compositor says it has done and know a moment after it did."""

import os
import threading

from support.clockrecord import now_ms


class CompositorOutput:
    def __init__(self):
        read_end, self.pipe = os.pipe()
        self.lines = []  # (now_ms() on reading it, the line)
        self.pending = b""
        self.ended = False
        self.changed = threading.Condition()
        # Drained all the time, so that a compositor is never held up by a full pipe.
        threading.Thread(target=self._drain, args=(read_end,), daemon=True).start()

    def started(self):
        """The compositor has its copy of the pipe: this one goes, so that the reading ends
        with the compositor."""
        if self.pipe is not None:
            os.close(self.pipe)
            self.pipe = None

    def _drain(self, read_end):
        with open(read_end, "rb", buffering=0) as pipe:
            while data := pipe.read(65536):
                at = now_ms()
                with self.changed:
                    *complete, self.pending = (self.pending + data).split(b"\n")
                    self.lines += [(at, line.decode(errors="replace")) for line in complete]
                    self.changed.notify_all()
        with self.changed:
            self.ended = True
            self.changed.notify_all()

    def mark(self):
        """Where the lines to come will begin, for wait_for()."""
        with self.changed:
            return len(self.lines)

    def wait_for(self, text, since, timeout=10):
        """The moment the first line from the mark since on that holds text was read."""
        with self.changed:
            found = self.changed.wait_for(
                lambda: next((at for at, line in self.lines[since:] if text in line), None),
                timeout)
        if found is None:
            raise AssertionError(f"the compositor did not say {text!r} in {timeout} s")
        return found

    def said(self, until_ended=0):
        """All read so far; given a timeout, all the compositor said once it has ended."""
        with self.changed:
            self.changed.wait_for(lambda: self.ended, until_ended)
            return "".join(line + "\n" for _, line in self.lines) + \
                self.pending.decode(errors="replace")
