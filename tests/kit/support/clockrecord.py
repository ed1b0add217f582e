"""The game's record of its clock, in a build with BLITZSTOPP_TIME_SOURCES: one line of
JSON for each reading, with what it was taken from, and one for each lit lamp once the
game knows its moment, at its presentation ("presented") or at its drawing ("not
presented"), with whether the game knew the presented frame for the first to show it
("first"). Moments are milliseconds of CLOCK_MONOTONIC, as time.monotonic() counts."""

import json
import os
import time

TOLD = ("presented", "not presented")
# A lamp lights at least 2 s after its round's start. The lamp before it was drawn before the
# start, or a moment after, where the accessibility bus showed it lit before its drawing.
LAMP_AFTER_START_MS = 1000


def now_ms():
    return time.monotonic() * 1000


def told(line):
    """Whether the line tells a lamp's moment rather than a reading of the clock."""
    return line["source"] in TOLD


class ClockRecord:
    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.lines = []
        if os.path.exists(path):
            os.remove(path)

    def take(self):
        """The lines written since the last call."""
        if not os.path.exists(self.path):
            return []
        with open(self.path) as record:
            record.seek(self.offset)
            text = record.read()
        complete = text[:text.rfind("\n") + 1]
        self.offset += len(complete)
        return [json.loads(line) for line in complete.splitlines() if line]

    def wait_lamp_moment(self, round_started, timeout=10):
        """The moment of the first lamp drawn after the round that started at
        round_started (now_ms()), once the game has it; a press stamped after it is
        judged against that lamp."""
        deadline = time.monotonic() + timeout
        while True:
            self.lines += self.take()
            for line in self.lines:
                if told(line) and line["of"] >= round_started + LAMP_AFTER_START_MS:
                    return line
            if time.monotonic() > deadline:
                raise AssertionError("the game told no moment of the round's lamp; a build "
                                     "without BLITZSTOPP_TIME_SOURCES records none")
            # The record is a plain file the game appends to; nothing wakes a reader.
            time.sleep(0.02)
