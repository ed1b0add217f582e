"""A private PulseAudio server with a null sink, a recorder of what the sink
plays, and a stand-in server that takes connections and never answers.

Needs pulseaudio and pulseaudio-utils only.
"""

import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import wave

import numpy as np

from support.processes import stop

RATE = 44100
SINK = "blitz"
RECORDED_SINK = f"rate={RATE} channels=1 format=s16le norewinds=1"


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


class PulseServer(SoundFolder):
    """pulseaudio with no system or user configuration, one null sink and one native
    socket, run in the foreground so that the test owns its process. The sink is mono, as
    the Recorder reads it, unless other options of module-null-sink are given."""

    def __init__(self, sink_options=RECORDED_SINK):
        super().__init__()
        self.sink_options = sink_options
        self.process = None
        self.log = os.path.join(self.path, "pulseaudio.log")

    def __enter__(self):
        runtime = os.path.join(self.path, "runtime")
        os.mkdir(runtime, 0o700)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("PULSE_", "DBUS_", "XDG_"))}
        env.update({"HOME": self.path, "XDG_RUNTIME_DIR": runtime,
                    "XDG_CONFIG_HOME": os.path.join(self.path, "config"),
                    "PULSE_RUNTIME_PATH": runtime,
                    "PULSE_STATE_PATH": os.path.join(self.path, "state")})
        # A sink that rewinds to start a new stream sooner has already handed its
        # monitor silence for that stretch: the recording would lack the cue's beginning.
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen(
                ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm",
                 "--use-pid-file=no", "--no-cpu-limit", "--realtime=no", "--high-priority=no",
                 "--log-target=stderr",
                 "-L", f"module-null-sink sink_name={SINK} {self.sink_options}",
                 "-L", f"module-native-protocol-unix socket={self.socket} auth-anonymous=1"],
                env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        try:
            self.wait_ready()
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        stop(self.process)
        self.remove()

    def wait_ready(self, timeout=30):
        env = dict(os.environ, **self.client_env())
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError(f"pulseaudio ended with {self.process.returncode}: "
                                     + self.log_text())
            if os.path.exists(self.socket):
                result = subprocess.run(["pactl", "info"], env=env, capture_output=True,
                                        timeout=30)
                if result.returncode == 0:
                    return
            time.sleep(0.1)
        raise AssertionError("pulseaudio did not come up: " + self.log_text())

    def log_text(self):
        with open(self.log, errors="replace") as log:
            return log.read()[-3000:]


class Recorder:
    """Records the null sink's monitor, mono 16 bit, and maps the moments of
    the test's monotonic clock onto sample positions in the recording."""

    def __init__(self, server):
        self.server = server
        self.process = None
        self.data = bytearray()
        self.lock = threading.Lock()
        self.start = None  # monotonic time of sample 0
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
                # Each chunk arrives after it was captured: the earliest estimate is the best.
                start = now - len(self.data) / 2 / RATE
                if self.start is None or start < self.start:
                    self.start = start

    def seconds(self):
        with self.lock:
            return len(self.data) / 2 / RATE

    def samples(self, since=0.0):
        """What was recorded from a moment on, as floats in [-1, 1)."""
        with self.lock:
            raw = bytes(self.data[max(int(since * RATE), 0) * 2:len(self.data) // 2 * 2])
        return np.frombuffer(raw, dtype="<i2").astype(np.float64) / 32768

    def at(self, moment):
        """Seconds into the recording of a moment of time.monotonic()."""
        return moment - self.start

    def save(self, path):
        with self.lock:
            raw = bytes(self.data[:len(self.data) // 2 * 2])
        with wave.open(path, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(raw)


class SilentServer(SoundFolder):
    """Listens on the server's socket, takes every connection and says nothing."""

    def __init__(self):
        super().__init__()
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.connections = []
        self.thread = None

    def __enter__(self):
        self.listener.bind(self.socket)
        self.listener.listen(16)
        self.thread = threading.Thread(target=self.accept, daemon=True)
        self.thread.start()
        return self

    def __exit__(self, *exc):
        try:
            self.listener.shutdown(socket.SHUT_RDWR)  # wakes the accepting thread
        except OSError:
            pass
        self.listener.close()
        for connection in self.connections:
            connection.close()
        self.remove()

    def accept(self):
        while True:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            self.connections.append(connection)
