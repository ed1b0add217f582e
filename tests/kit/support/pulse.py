"""A private PulseAudio or PipeWire server with a null sink, a recorder of what
the sink plays, and a stand-in server that takes connections and never answers. The
PipeWire daemons also carry mutter's screen cast (support.screencast).

Needs pulseaudio and pulseaudio-utils, and for PipeWire pipewire, pipewire-pulse and
wireplumber.
"""

import bisect
import functools
import os
import re
import selectors
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import unittest
import wave

import numpy as np

from support.processes import stop

RATE = 44100
SINK = "blitz"
RECORDED_SINK = f"rate={RATE} channels=1 format=s16le norewinds=1"
# Milliseconds added to every moment the Recorder places, so that a run can show that
# its judging holds however the placing errs (say -10 and 10). Only the tests read it.
SHIFT_VARIABLE = "RECORDER_SHIFT_MS"
# A line of PipeWire's log that tells of a cycle its graph missed, stamped on
# CLOCK_MONOTONIC_RAW: 0.3 logs each node too slow, 1.x an xrun at most once a node in
# XRUN_REPORTS_EVERY seconds, so that more may have followed unlogged within them.
MISSED_CYCLE = re.compile(r"^\[\w\]\[\s*(\d+\.\d+)\].*\) (client too slow|XRun)! ")
XRUN_REPORTS_EVERY = 2.0


class SoundFolder:
    """A temp folder for a sound server's socket, runtime files and the clients'
    configuration, which never autospawns a server of its own."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="blitzstopp-pulse-")
        self.socket = os.path.join(self.path, "native")
        self.client_conf = os.path.join(self.path, "client.conf")
        with open(self.client_conf, "w") as conf:
            conf.write("autospawn = no\n")

    def client_env(self, socket_path=None):
        """What the game and the recorder need to reach the server (or to fail to)."""
        return {"PULSE_SERVER": "unix:" + (socket_path or self.socket),
                "PULSE_CLIENTCONFIG": self.client_conf}

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


class SoundServer(SoundFolder):
    """A sound server of the test's own on the folder's native socket, with one
    mono null sink as the default sink; its processes are ended by their pids."""

    name = "sound server"

    def __init__(self):
        super().__init__()
        self.processes = []
        self.log = os.path.join(self.path, "server.log")
        self.runtime = os.path.join(self.path, "runtime")
        os.mkdir(self.runtime, 0o700)

    def server_env(self):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("PULSE_", "XDG_", "PIPEWIRE_"))}
        env.update({"HOME": self.path, "XDG_RUNTIME_DIR": self.runtime,
                    "XDG_CONFIG_HOME": os.path.join(self.path, "config"),
                    "XDG_STATE_HOME": os.path.join(self.path, "state"),
                    "PULSE_RUNTIME_PATH": self.runtime,
                    "PULSE_STATE_PATH": os.path.join(self.path, "state")})
        return env

    def spawn(self, command, env):
        with open(self.log, "ab") as log:
            self.processes.append(subprocess.Popen(
                command, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log))

    def __enter__(self):
        try:
            self.begin()
            self.wait_ready()
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        self.end()
        self.remove()

    def end(self):
        """Ends the server's processes, the last started first."""
        for process in reversed(self.processes):
            stop(process)
        self.processes = []

    def kill(self):
        """Ends the server at once, as a crash does, leaving its socket behind."""
        for process in self.processes:
            if process.poll() is None:
                process.kill()
        for process in self.processes:
            process.wait()
        self.processes = []

    def restart(self):
        """A new server on the same socket."""
        self.end()
        if os.path.exists(self.socket):
            os.unlink(self.socket)
        self.begin()
        self.wait_ready()

    def pactl(self, *args):
        return subprocess.run(["pactl", *args], env=dict(os.environ, **self.client_env()),
                              capture_output=True, text=True, timeout=30)

    def ready(self):
        return self.pactl("info").returncode == 0

    def wait_ready(self, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for process in self.processes:
                if process.poll() is not None:
                    raise AssertionError(f"{process.args[0]} ended with {process.returncode}: "
                                         + self.log_text())
            if os.path.exists(self.socket) and self.ready():
                return
            time.sleep(0.1)
        raise AssertionError(f"{self.name} did not come up: " + self.log_text())

    def log_text(self):
        with open(self.log, errors="replace") as log:
            return log.read()[-3000:]

    def missed_cycles(self):
        """The stretches of time.monotonic() in which the server tells that it missed a
        cycle, and so may have dropped or repeated a stretch of what the sink played."""
        return []


class PulseServer(SoundServer):
    """pulseaudio with no system or user configuration, one null sink and one native
    socket, run in the foreground so that the test owns its process. The sink is mono, as
    the Recorder reads it, unless other options of module-null-sink are given."""

    name = "pulseaudio"

    def __init__(self, sink_options=RECORDED_SINK):
        super().__init__()
        self.sink_options = sink_options

    def begin(self):
        # A sink that rewinds to start a new stream sooner has already handed its
        # monitor silence for that stretch: the recording would lack the cue's beginning.
        self.spawn(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                    "--disable-shm", "--use-pid-file=no", "--no-cpu-limit", "--realtime=no",
                    "--high-priority=no", "--log-target=stderr",
                    "-L", f"module-null-sink sink_name={SINK} {self.sink_options}",
                    "-L", f"module-native-protocol-unix socket={self.socket} auth-anonymous=1"],
                   {k: v for k, v in self.server_env().items() if not k.startswith("DBUS_")})


@functools.cache
def top_prints_batches():
    """Whether pw-top can print its table to a pipe (PipeWire 1.x)."""
    shown = subprocess.run(["pw-top", "--help"], capture_output=True, text=True)
    return "--batch-mode" in shown.stdout + shown.stderr


class NodeErrors:
    """pw-top's count of the cycles each node of the graph missed, read as pw-top prints its
    table, about once a second; PipeWire 1.x logs only some of them. Knows the stretches of
    time.monotonic() in which a count rose."""

    def __init__(self, env):
        self.process = subprocess.Popen(["pw-top", "--batch-mode"], env=env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True)
        self.lock = threading.Lock()
        self.rose = []
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        counts, table = {}, {}
        # When the last two tables began: a count risen in the last one rose after the one
        # before was sampled, a second or so before it was printed.
        before_last = last = time.monotonic()
        for line in self.process.stdout:
            fields = line.split()
            if fields[:2] == ["S", "ID"]:  # a new table: the last one is whole
                now = time.monotonic()
                if any(count > counts.get(node, 0) for node, count in table.items()):
                    with self.lock:
                        self.rose.append((before_last - 1, now))
                counts.update(table)
                table = {}
                before_last, last = last, now
            elif len(fields) > 8 and fields[1].isdigit() and fields[8].isdigit():
                table[int(fields[1])] = int(fields[8])

    def stretches(self):
        with self.lock:
            return list(self.rose)

    def end(self):
        stop(self.process)
        self.reader.join(10)
        self.process.stdout.close()


class PipeWireServer(SoundServer):
    """pipewire, wireplumber and pipewire-pulse with the system's configuration in
    a runtime folder of their own; the null sink is made through pipewire-pulse.
    wireplumber needs the session bus, which the test's dbus-run-session gives."""

    name = "pipewire"
    pulse = True  # with pipewire-pulse

    def __init__(self):
        super().__init__()
        self.socket = os.path.join(self.runtime, "native")  # PULSE_RUNTIME_PATH's
        self.sink_made = False
        self.node_errors = None

    def begin(self):
        env = self.server_env()
        env["PIPEWIRE_RUNTIME_DIR"] = self.runtime
        # A server killed as by a crash leaves its socket behind; the wait below is for the
        # new server's, since wireplumber gives up at once on one that nobody listens on.
        socket_path = os.path.join(self.runtime, "pipewire-0")
        if os.path.exists(socket_path):
            os.unlink(socket_path)
        env.update(PIPEWIRE_DEBUG="2,pw.node:3", PIPEWIRE_LOG_TIMESTAMP="monotonic-raw")
        self.spawn(["pipewire"], env)
        self.wait_for(lambda: os.path.exists(os.path.join(self.runtime, "pipewire-0")),
                      "pipewire's socket")
        self.spawn(["wireplumber"], env)
        if self.pulse:
            self.spawn(["pipewire-pulse"], env)
        self.end_node_errors()  # of a server killed before
        if top_prints_batches():
            self.node_errors = NodeErrors(env)
        self.sink_made = False

    def end(self):
        self.end_node_errors()
        super().end()

    def end_node_errors(self):
        if self.node_errors:
            self.node_errors.end()
            self.node_errors = None

    def missed_cycles(self):
        raw_behind = time.monotonic() - time.clock_gettime(time.CLOCK_MONOTONIC_RAW)
        with open(self.log, errors="replace") as log:
            found = [(float(m[1]) + raw_behind, m[2]) for line in log
                     if (m := MISSED_CYCLE.match(line))]
        logged = [(at, at + (XRUN_REPORTS_EVERY if kind == "XRun" else 0)) for at, kind in found]
        return logged + (self.node_errors.stretches() if self.node_errors else [])

    def wait_for(self, condition, what, timeout=30):
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                raise AssertionError(f"no {what}: " + self.log_text())
            for process in self.processes:
                if process.poll() is not None:
                    raise AssertionError(f"{process.args[0]} ended with {process.returncode}: "
                                         + self.log_text())
            time.sleep(0.1)

    def ready(self):
        """Up once wireplumber has taken the null sink as the default."""
        info = self.pactl("info")
        if info.returncode != 0:
            return False
        if not self.sink_made:
            made = self.pactl("load-module", "module-null-sink", f"sink_name={SINK}",
                              f"rate={RATE}", "channels=1", "format=s16le")
            if made.returncode != 0:
                return False
            self.sink_made = True
            self.pactl("set-default-sink", SINK)
        return f"Default Sink: {SINK}" in info.stdout


class Recorder:
    """Records the null sink's monitor, mono 16 bit, and maps the moments of
    the test's monotonic clock onto sample positions in the recording.

    A busy server may drop stretches of the monitor (PipeWire skips the cycles
    it missed), so a moment is placed by the pieces that arrived after it, never
    carried forward from earlier ones."""

    PLACED_BY = 5  # seconds of pieces after a moment that place it
    # How much later than where the sink played what started at a moment at() may place
    # it. The sink hands its monitor each block (about 20 ms here) as it renders it, which
    # may be ahead of the clock: PulseAudio's cues were heard from 18 ms before their key's
    # placed moment on. Early placing only opens a press's stretch sooner.
    PLACING_ERROR = 0.05

    def __init__(self, server):
        self.server = server
        self.shift = float(os.environ.get(SHIFT_VARIABLE, "0")) / 1000
        self.process = None
        self.data = bytearray()
        self.lock = threading.Lock()
        self.arrivals = []  # monotonic time each piece arrived
        self.ends = []  # seconds recorded once it had
        self.reader = None

    def __enter__(self):
        env = dict(os.environ, **self.server.client_env())
        self.process = subprocess.Popen(
            ["parec", "-d", SINK + ".monitor", "--format=s16le", f"--rate={RATE}",
             "--channels=1", "--latency-msec=20", "--raw"],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL)
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()
        deadline = time.monotonic() + 30
        while self.seconds() < 0.5:
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.__exit__()
                raise AssertionError("parec records nothing")
            time.sleep(0.05)
        return self

    def __exit__(self, *exc):
        stop(self.process)
        if self.reader:
            self.reader.join(10)
        if self.process:
            self.process.stdout.close()

    def read(self):
        while True:
            chunk = self.process.stdout.read1(65536)
            if not chunk:
                return
            now = time.monotonic()
            with self.lock:
                self.data += chunk
                self.arrivals.append(now)
                self.ends.append(len(self.data) / 2 / RATE)

    def seconds(self):
        with self.lock:
            return len(self.data) / 2 / RATE

    def samples(self, since=0.0):
        """What was recorded from a moment on, as floats in [-1, 1)."""
        with self.lock:
            raw = bytes(self.data[max(int(since * RATE), 0) * 2:len(self.data) // 2 * 2])
        return np.frombuffer(raw, dtype="<i2").astype(np.float64) / 32768

    def wait_until(self, moment, deadline):
        """Waits until a piece recorded after a moment of time.monotonic() has
        arrived, or the deadline."""
        while time.monotonic() < deadline:
            with self.lock:
                if self.arrivals and self.arrivals[-1] > moment:
                    return
            time.sleep(0.02)

    def at(self, moment):
        """Seconds into the recording of a moment of time.monotonic(), within PLACING_ERROR."""
        return self.placed(moment) + self.shift

    def placed(self, moment):
        with self.lock:
            first = bisect.bisect_right(self.arrivals, moment)
            last = bisect.bisect_right(self.arrivals, moment + self.PLACED_BY)
            # A piece arrives after it was recorded, and no faster than the clock
            # goes: each one after the moment bounds its place from below, the one
            # that came soonest after its recording most closely.
            bounds = [end - (arrival - moment) for arrival, end in
                      zip(self.arrivals[first:last], self.ends[first:last])]
            before = self.ends[first - 1] if first else 0.0
            if bounds:
                return max(before, *bounds)
            # Not recorded yet: the latest piece, carried on at the clock's pace.
            return before + (moment - self.arrivals[first - 1]) if first else 0.0

    def save(self, path):
        with self.lock:
            raw = bytes(self.data[:len(self.data) // 2 * 2])
        with wave.open(path, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(raw)


class SilentServer(SoundFolder):
    """Listens on the server's socket, or on a given one, takes every connection, reads
    what comes and says nothing, and knows which connections the clients still hold."""

    def __init__(self, socket_path=None):
        super().__init__()
        if socket_path:
            self.socket = socket_path
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.selector = selectors.DefaultSelector()
        self.lock = threading.Lock()
        self.held = set()  # connections the client has not closed
        self.thread = None

    def __enter__(self):
        if os.path.exists(self.socket):  # left behind by a server that was killed
            os.unlink(self.socket)
        self.listener.bind(self.socket)
        self.listener.listen(16)
        self.selector.register(self.listener, selectors.EVENT_READ)
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()
        return self

    def __exit__(self, *exc):
        try:
            self.listener.shutdown(socket.SHUT_RDWR)  # wakes the serving thread
        except OSError:
            pass
        self.thread.join(10)
        self.listener.close()
        with self.lock:
            for connection in self.held:
                connection.close()
            self.held.clear()
        os.unlink(self.socket)
        self.remove()

    def serve(self):
        while True:
            for key, _ in self.selector.select():
                if key.fileobj is self.listener:
                    try:
                        connection, _ = self.listener.accept()
                    except OSError:
                        return
                    with self.lock:
                        self.held.add(connection)
                    self.selector.register(connection, selectors.EVENT_READ)
                elif not self.swallow(key.fileobj):
                    self.selector.unregister(key.fileobj)
                    with self.lock:
                        self.held.discard(key.fileobj)
                    key.fileobj.close()

    @staticmethod
    def swallow(connection):
        """Reads what the client sent; False once it has closed its end."""
        try:
            return bool(connection.recv(65536))
        except OSError:
            return False

    def waiting(self):
        """The connections the clients hold open, each of them still unanswered."""
        with self.lock:
            return frozenset(self.held)


# The sound servers a recorded test runs on, by the names CTest gives its entries.
SERVERS = {"PulseAudio": PulseServer, "PipeWire": PipeWireServer}


def on_each_server(base):
    """A test case of `base` for each of SERVERS, named `<base>On<server>`, as CTest runs
    them: `globals().update(on_each_server(Base))` in the test's module."""
    cases = {}
    for label, server in SERVERS.items():
        name = f"{base.__name__}On{label}"
        cases[name] = type(name, (base, unittest.TestCase), {"server": server})
    return cases
