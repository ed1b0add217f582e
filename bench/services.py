"""What the benchmark runs the programs in beside the tests' X session and sound server:
the programs we start and time, and the machine they run on."""

import contextlib
import json
import os
import subprocess

from support.processes import stop
from support.pulse import PipeWireServer

NO_SERVER = {"PULSE_SERVER": "unix:/nonexistent/pulse-socket"}
# The cues are timed on the null sink as pulseaudio makes it by default: in stereo, and
# rewinding to start a new stream.
BENCH_SINK = ""


def json_lines(cmd, env, cwd=None, timeout=1800):
    """Runs a bench program to its end; its lines of JSON."""
    result = subprocess.run(cmd, env=env, cwd=cwd, capture_output=True, text=True,
                            timeout=timeout)
    if result.returncode != 0:
        raise RuntimeError(f"{cmd[0]} ended with {result.returncode}: {result.stderr[-2000:]}")
    return [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]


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


@contextlib.contextmanager
def pipewire_env():
    """A PipeWire server of our own with a null sink as the default; what reaches it."""
    with PipeWireServer() as server:
        yield server.client_env()


class BusyProcesses:
    """Processes that keep CPUs busy at normal priority, each ended by its pid."""

    def __init__(self, count):
        self.count = count
        self.processes = []

    def __enter__(self):
        self.processes = [subprocess.Popen(["sh", "-c", "while :; do :; done"])
                          for _ in range(self.count)]
        return self

    def __exit__(self, *exc):
        for process in self.processes:
            stop(process)
