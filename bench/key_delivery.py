"""How a key's way from the X server into a Qt handler behaves with none of the
game's code on it: keys injected by the X driver into bench_keys (a bare Qt
window), the X server's stamp and the handler's clock reading taken apart, once
with the programs spread over the CPUs as they come and once with all of them
on one CPU. Run alone, it adds its figures to a report folder's raw.json."""

import argparse
import json
import os
import random
import subprocess
import sys
import time

sys.dont_write_bytecode = True

from support.xdriver import Driver  # noqa: E402
from support.xsession import XSession  # noqa: E402

SERVER_TIME_WRAP = 1 << 32  # the X server's time is 32-bit milliseconds


def deliveries(probe, driver, keys, one_cpu):
    """Injects the keys with 50 to 150 ms between them through the X driver;
    per key the times from injection to the server's stamp and from the stamp
    to the handler. On one CPU, the X server and both programs are started
    from here pinned to it, and inherit that."""
    before = os.sched_getaffinity(0)
    if one_cpu:
        os.sched_setaffinity(0, {0})
    try:
        with XSession(probe) as x:
            window = subprocess.Popen([probe], env=x.env(), stdout=subprocess.PIPE, text=True)
            try:
                x.find_window("bench_keys", timeout=30)
                x.run("xdotool", "search", "--name", "^bench_keys$", "windowfocus", check=False)
                injector = Driver(driver, x.env())
                rng = random.Random(7)
                sent = []
                for _ in range(keys):
                    time.sleep(rng.uniform(0.05, 0.15))
                    sent.append(injector.ask("press", "s")["sent"])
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


def measure(probe, driver, keys):
    return {"spread": deliveries(probe, driver, keys, one_cpu=False),
            "one_cpu": deliveries(probe, driver, keys, one_cpu=True)}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--programs", required=True, help="folder of the bench_* programs")
    parser.add_argument("--xdriver", required=True, help="the test kit's X driver program")
    parser.add_argument("--keys", type=int, default=400)
    parser.add_argument("--report", required=True, help="folder with raw.json")
    args = parser.parse_args()
    raw_path = os.path.join(args.report, "raw.json")
    with open(raw_path) as saved:
        raw = json.load(saved)
    programs = os.path.abspath(args.programs)
    raw["key_delivery"] = measure(os.path.join(programs, "bench_keys"),
                                  os.path.abspath(args.xdriver), args.keys)
    with open(raw_path, "w") as out:
        json.dump(raw, out, indent=1)


if __name__ == "__main__":
    main()
