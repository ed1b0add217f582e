"""The real program, traced by strace through a short game with sound: it writes no
file anywhere (its working directory, the home folder and the runtime folder stay as
they were) and opens nothing in its working directory but the three cues."""

import hashlib
import os
import re
import shutil
import tempfile
import unittest

from hostile import HostileSession
from support.atspi_bus import poll
from support.cuefiles import CUE_FILES, cue_file_of_press, fresh_cue_folder
from support.gamewindow import GameWindow
from support.layout import GAME, RULES, SETTINGS
from support.paths import sample_cues
from support.pulse import PulseServer

# Calls that change the file system when they succeed; open calls count when they
# ask for writing or creating.
CHANGING = {"creat", "mkdir", "mkdirat", "unlink", "unlinkat", "rmdir", "rename", "renameat",
            "renameat2", "link", "linkat", "symlink", "symlinkat", "chmod", "fchmodat",
            "chown", "lchown", "fchownat", "truncate", "mknod", "mknodat", "utime", "utimes",
            "utimensat", "futimesat", "setxattr", "lsetxattr", "removexattr", "lremovexattr"}
OPENING = {"open", "openat", "openat2"}
WRITE_FLAGS = ("O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC")
# Devices and kernel interfaces, where an open for writing stores nothing.
DEVICES = ("/dev/", "/proc/")
# The cues of a brake and of a drive in the round's wait, before its lamp.
EARLY_BRAKE, EARLY_DRIVE = cue_file_of_press("brake"), cue_file_of_press("drive")

CALL = re.compile(r"^(?P<name>\w+)\((?P<args>.*)\)\s+=\s+(?P<result>-?\d+|\?)")
STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')
DIRFD = re.compile(r"^(?:AT_FDCWD|-?\d+)(?:<(?P<dir>[^>]*)>)?$")


def calls(trace_prefix):
    """(name, arguments, result, [(path, directory it is relative to)]) for every call in the
    per-process traces strace -ff -y wrote."""
    folder, stem = os.path.split(trace_prefix)
    for name in sorted(os.listdir(folder)):
        if not name.startswith(stem + "."):
            continue
        with open(os.path.join(folder, name), errors="replace") as trace:
            for line in trace:
                match = CALL.match(line.strip())
                if not match:
                    continue
                args = match["args"]
                paths = []
                for found in STRING.finditer(args):
                    before = args[:found.start()].rstrip(", ").rsplit(", ", 1)[-1].strip()
                    dirfd = DIRFD.match(before)
                    paths.append((found[1], dirfd["dir"] if dirfd and dirfd["dir"] else None))
                result = match["result"]
                yield match["name"], args, int(result) if result != "?" else None, paths


def resolved_calls(trace_prefix, cwd):
    """The calls as calls() gives them, each with its paths made absolute."""
    for name, args, result, paths in calls(trace_prefix):
        yield name, args, result, [resolve(path, directory, cwd) for path, directory in paths]


def cues_opened(trace_prefix, cwd):
    """The cues in the working directory that an open call has opened so far."""
    return {os.path.relpath(path, cwd)
            for name, _, result, resolved in resolved_calls(trace_prefix, cwd)
            if name in OPENING and result is not None and result >= 0
            for path in resolved if os.path.dirname(path) == cwd and
            os.path.basename(path) in CUE_FILES}


def resolve(path, directory, cwd):
    if os.path.isabs(path):
        return os.path.normpath(path)
    return os.path.normpath(os.path.join(directory or cwd, path))


def folder_state(folder):
    """Every entry below a folder, with the bytes of its files."""
    state = {}
    for root, dirs, files in os.walk(folder):
        for entry in dirs + files:
            path = os.path.join(root, entry)
            digest = None
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as data:
                    digest = hashlib.sha256(data.read()).hexdigest()
            state[os.path.relpath(path, folder)] = digest
    return state


class NoFilesWritten(unittest.TestCase):
    def test_a_short_game_writes_nothing_and_opens_only_the_cues_in_its_folder(self):
        cwd = fresh_cue_folder(sample_cues())
        runtime = tempfile.mkdtemp(prefix="blitzstopp-runtime-")
        traces = tempfile.mkdtemp(prefix="blitzstopp-trace-")
        self.addCleanup(shutil.rmtree, cwd, True)
        self.addCleanup(shutil.rmtree, runtime, True)
        self.addCleanup(shutil.rmtree, traces, True)
        before = folder_state(cwd)
        trace_prefix = os.path.join(traces, "trace")

        with PulseServer() as pulse, HostileSession(cwd, pulse=pulse) as x:
            home = x.home
            # Whatever the desktop's folders would be, here they lie in the empty home.
            x.extra_env.update({"XDG_RUNTIME_DIR": runtime,
                                "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                                "XDG_CACHE_HOME": os.path.join(home, ".cache"),
                                "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
                                "XDG_STATE_HOME": os.path.join(home, ".local", "state")})
            x.program, program = "/usr/bin/strace", x.program
            x.start("-ff", "-y", "-qq", "-s", "4096", "-e", "trace=%file", "-e", "signal=none",
                    "-o", trace_prefix, program)
            game = GameWindow(x, x.pass_welcome())
            x.key("a")
            # Both players press in the wait: the crash and the horn are played. A cue
            # replaced before the sound thread came to it is never read, so the horn
            # waits until the crash has been.
            x.key("d")
            poll(lambda: EARLY_DRIVE in cues_opened(trace_prefix, cwd), 10,
                 "the crash to be read")
            x.key("k")
            x.wait_for(lambda s: game.message_line_red(s, 0) and game.message_line_red(s, 1),
                       what="both message lines red")
            poll(lambda: cues_opened(trace_prefix, cwd) == {EARLY_BRAKE, EARLY_DRIVE}, 10,
                 "the cues to be read")
            # The other two windows, each closed with the keyboard once it has it.
            game_window = x.find_window(GAME)
            for letter, title, keys in (("e", SETTINGS, ("Tab", "space")),
                                        ("s", RULES, ("space",))):
                x.choose(letter)
                x.wait_focus(x.find_window(title))
                x.key(*keys)
                self.assertTrue(x.window_gone(title), title)
                x.wait_focus(game_window)
            x.choose("b")
            self.assertEqual(x.wait_exit(20), 0)
            home_after = folder_state(home)

        with self.subTest("the home folder stays empty"):
            self.assertEqual(home_after, {})
        with self.subTest("the runtime folder stays empty"):
            self.assertEqual(folder_state(runtime), {})
        with self.subTest("the working directory is untouched"):
            self.assertEqual(folder_state(cwd), before)

        written, in_cwd, looked_up = [], [], set()
        for name, args, result, resolved in resolved_calls(trace_prefix, cwd):
            succeeded = result is not None and result >= 0
            if succeeded and (name in CHANGING or (
                    name in OPENING and any(flag in args for flag in WRITE_FLAGS))):
                if name == "execve" or not all(p.startswith(DEVICES) for p in resolved):
                    written.append(f"{name}({args}) = {result}")
            if name == "execve":
                continue
            for path in resolved:
                if path == cwd or path.startswith(cwd + os.sep):
                    if os.path.relpath(path, cwd) in CUE_FILES:
                        looked_up.add(os.path.relpath(path, cwd))
                    elif path != cwd:
                        in_cwd.append(f"{name}({args}) = {result}")
        with self.subTest("no call writes"):
            self.assertEqual(written, [])
        with self.subTest("no call on the working directory but for the cues"):
            self.assertEqual(in_cwd, [])
        self.assertEqual(looked_up, {EARLY_BRAKE, EARLY_DRIVE}, "the cues are looked up")


if __name__ == "__main__":
    unittest.main()
