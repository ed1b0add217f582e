"""What the benchmark runs the programs in: a private X server (the tests'
XSession), a PulseAudio server with only a null sink, the tests' PipeWire server
with one, and the programs we start and time."""

import contextlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "x11"))
from xsession import XSession  # noqa: E402  (the tests' X server helper)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "sound"))
from pulse import PipeWireServer  # noqa: E402  (the tests' PipeWire with a null sink)

NO_SERVER = {"PULSE_SERVER": "unix:/nonexistent/pulse-socket"}


class NullSinkServer:
    """A PulseAudio server of our own whose only sink, the default, is a null sink."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="blitzstopp-pulse-")
        self.socket = os.path.join(self.folder, "native")
        self.process = None

    def env(self):
        return {"PULSE_SERVER": "unix:" + self.socket}

    def __enter__(self):
        env = dict(os.environ, HOME=self.folder, XDG_RUNTIME_DIR=self.folder,
                   PULSE_RUNTIME_PATH=os.path.join(self.folder, "runtime"))
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "-F", "/dev/null", "--load=module-null-sink sink_name=bench",
             f"--load=module-native-protocol-unix socket={self.socket} auth-anonymous=1"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            probe = subprocess.run(["pactl", "info"], env=dict(env, **self.env()),
                                   capture_output=True)
            if probe.returncode == 0:
                return self
            time.sleep(0.1)
        raise RuntimeError("the PulseAudio server did not start")

    def __exit__(self, *exc):
        if self.process:
            self.process.terminate()
            self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def json_lines(cmd, env, cwd=None, timeout=1800):
    """Runs a bench program to its end; its lines of JSON."""
    result = subprocess.run(cmd, env=env, cwd=cwd, capture_output=True, text=True,
                            timeout=timeout)
    if result.returncode != 0:
        raise RuntimeError(f"{cmd[0]} ended with {result.returncode}: {result.stderr[-2000:]}")
    return [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]


class Driver:
    """bench_xdriver in its play mode: one command, one line of JSON back."""

    def __init__(self, program, env):
        self.process = subprocess.Popen([program, "play"], env=env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, bufsize=1)

    def ask(self, *words):
        self.process.stdin.write(" ".join(str(w) for w in words) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("the X driver ended")
        return json.loads(line)

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.write("quit\n")
            self.process.stdin.flush()
            self.process.wait(5)


def thread_cpu_ms(pid):
    """CPU time of each thread of a process, from the scheduler's nanoseconds."""
    times = {}
    folder = f"/proc/{pid}/task"
    for task in os.listdir(folder):
        try:
            with open(os.path.join(folder, task, "schedstat")) as stat:
                times[task] = int(stat.read().split()[0]) / 1e6
        except OSError:
            pass  # ended meanwhile
    return times


def cpu_between(before, after):
    """What the threads used in between; one that ended meanwhile is left out."""
    return sum(ms - before.get(thread, 0) for thread, ms in after.items())


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def machine():
    """A line on the machine the figures came from."""
    model = "unknown CPU"
    with open("/proc/cpuinfo") as info:
        for line in info:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    kernel = os.uname().release
    distro = ""
    if os.path.exists("/etc/debian_version"):
        with open("/etc/debian_version") as version:
            distro = "Debian " + version.read().strip() + ", "
    qt = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libqt6core6"],
                        capture_output=True, text=True).stdout.strip()
    return (f"{model}, {os.cpu_count()} cores, {distro}Linux {kernel}, Qt {qt or '?'}, "
            f"Xvfb, PulseAudio and PipeWire null sinks")


__all__ = ["XSession", "NullSinkServer", "NO_SERVER", "pipewire_env", "json_lines", "Driver", "thread_cpu_ms", "cpu_between",
           "resident_kb", "machine"]


@contextlib.contextmanager
def pipewire_env():
    """A PipeWire server of our own with a null sink as the default; what reaches it."""
    with PipeWireServer() as server:
        yield server.client_env()
