"""How a key's way from the X server into a Qt handler behaves with none of the
game's code on it: keys injected through XTest into bench_keys (a bare Qt
window), the X server's stamp and the handler's clock reading taken apart, once
with the programs spread over the CPUs as they come and once with all of them
on one CPU. Run alone, it adds its figures to a report folder's raw.json."""

import argparse
import ctypes
import json
import os
import random
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from services import XSession  # noqa: E402

SERVER_TIME_WRAP = 1 << 32  # the X server's time is 32-bit milliseconds


class XTest:
    """The injecting end, in this process, so that the time taken just before
    a key is sent is the key's time."""

    def __init__(self, display):
        self.x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.display = ctypes.c_void_p(self.x11.XOpenDisplay(display.encode()))
        if not self.display:
            raise RuntimeError(f"cannot open the display {display}")
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.code = self.x11.XKeysymToKeycode(self.display,
                                              ctypes.c_ulong(self.x11.XStringToKeysym(b"s")))

    def press(self):
        sent = time.monotonic_ns() / 1e6
        self.xtst.XTestFakeKeyEvent(self.display, self.code, True, 0)
        self.xtst.XTestFakeKeyEvent(self.display, self.code, False, 0)
        self.x11.XFlush(self.display)
        return sent

    def close(self):
        self.x11.XCloseDisplay(self.display)


def deliveries(probe, keys, one_cpu):
    """Injects the keys with 50 to 150 ms between them; per key the times from
    injection to the server's stamp and from the stamp to the handler."""
    pin = ["taskset", "-c", "0"] if one_cpu else []
    before = os.sched_getaffinity(0)
    if one_cpu:
        os.sched_setaffinity(0, {0})
    try:
        with XSession(probe) as x:
            if one_cpu:
                subprocess.run(["taskset", "-a", "-c", "-p", "0", str(x.xvfb.pid)], check=True,
                               stdout=subprocess.DEVNULL)
            window = subprocess.Popen([*pin, probe], env=x.env(), stdout=subprocess.PIPE,
                                      text=True)
            try:
                x.find_window("bench_keys", timeout=30)
                x.run("xdotool", "search", "--name", "^bench_keys$", "windowfocus", check=False)
                injector = XTest(x.display)
                rng = random.Random(7)
                sent = []
                for _ in range(keys):
                    time.sleep(rng.uniform(0.05, 0.15))
                    sent.append(injector.press())
                time.sleep(0.5)
                injector.close()
            finally:
                window.kill()
            handled = [json.loads(line) for line in window.stdout if line.startswith("{")]
    finally:
        os.sched_setaffinity(0, before)
    if len(handled) != len(sent):
        raise RuntimeError(f"{len(sent)} keys sent, {len(handled)} handled")
    result = []
    for at, h in zip(sent, handled):
        server = h["server_ms"] + (at // SERVER_TIME_WRAP) * SERVER_TIME_WRAP
        result.append({"to_handler": h["handled_ms"] - at, "to_stamp": server - at,
                       "stamp_to_handler": h["handled_ms"] - server})
    return result


def measure(probe, keys):
    return {"spread": deliveries(probe, keys, one_cpu=False),
            "one_cpu": deliveries(probe, keys, one_cpu=True)}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--probe", required=True, help="the bench_keys program")
    parser.add_argument("--keys", type=int, default=400)
    parser.add_argument("--report", required=True, help="folder with raw.json")
    args = parser.parse_args()
    raw_path = os.path.join(args.report, "raw.json")
    with open(raw_path) as saved:
        raw = json.load(saved)
    raw["key_delivery"] = measure(os.path.abspath(args.probe), args.keys)
    with open(raw_path, "w") as out:
        json.dump(raw, out, indent=1)


if __name__ == "__main__":
    main()
