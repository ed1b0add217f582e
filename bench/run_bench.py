"""Runs every timing and footprint measurement side by side in one run, prints
the table and writes the report. ./bench.sh builds the programs and runs this
under its own D-Bus session; --quick shows that everything runs, in about two
minutes, and its figures mean nothing."""

import argparse
import collections
import contextlib
import json
import math
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ beside the sources

import game_ui  # noqa: E402
import key_delivery  # noqa: E402
import on_mutter  # noqa: E402
import on_wayland  # noqa: E402
from play import Rounds, idle_cpu, lamp_source, reaction_trials  # noqa: E402
from report import plain_table, write_report  # noqa: E402
from services import (BENCH_SINK, NO_SERVER, BusyProcesses, json_lines, machine,  # noqa: E402
                      pipewire_env)
from stats import percentile, summary  # noqa: E402
from support.clockrecord import ClockRecord  # noqa: E402
from support.processes import resident_kib  # noqa: E402
from support.pulse import PulseServer  # noqa: E402
from support.xsession import XSession  # noqa: E402

FULL = {"startup_runs": 12, "timer_short": 200, "timer_long": 6, "handler_samples": 40,
        "cue_trials": 30, "footprint_rounds": 20, "idle_s": 10, "keys": 400}
PRESSES = 100  # timed brakes per reaction condition, two in each red round
QUICK = {"startup_runs": 1, "timer_short": 8, "timer_long": 0, "handler_samples": 1,
         "cue_trials": 1, "footprint_rounds": 1, "idle_s": 1, "red_rounds": None,
         "e2e_rounds": 1, "keys": 10}


# A shown time this much above the true delay came from a stalled key delivery.
STALL_MS = 3.0

# The reaction trials' conditions, with the driver's words for them, and their targets:
# bias within, SD and worst error at most, in milliseconds.
REACTION_CONDITIONS = {"idle": (), "loaded": (), "held": ("hold", 50)}
REACTION_TARGETS = {"idle": (0.6, 0.45, 1.5), "loaded": (1.0, 0.6, 2.5), "held": (1.0, 0.6, 2.5)}
CONDITION_NAMES = {"idle": "idle machine", "loaded": "all CPUs loaded",
                   "held": "program held 50 ms after each key"}


# And the desktop the lamp is timed at its presentation on, with an idle machine's targets.
MUTTER = "mutter"
MUTTER_TARGETS = REACTION_TARGETS["idle"]
# Its phases: every CPU busy or not, mutter's monitor recorded or not; then natively on
# Wayland. "mutter" runs them all, "mutter-<phase>" and "wayland" one alone.
MUTTER_PHASES = {"idle": (False, True), "loaded": (True, True), "not recorded": (False, False)}
WAYLAND = "wayland"


def phase_condition(phase):
    return f"{MUTTER}-{phase.replace(' ', '-')}"


def mutter_phases(conditions):
    """The phases on mutter's Xwayland, and whether natively on Wayland, that conditions ask."""
    every = MUTTER in conditions
    return ([p for p in MUTTER_PHASES if every or phase_condition(p) in conditions],
            every or WAYLAND in conditions)


ALL_CONDITIONS = {*REACTION_CONDITIONS, MUTTER, WAYLAND, *map(phase_condition, MUTTER_PHASES)}


def mutter_key(phase, what="rounds"):
    return f"mutter_{what}" + ("" if phase == "idle" else "_" + phase.replace(" ", "_"))


def reaction_key(condition):
    return "reaction_rounds" if condition == "idle" else f"reaction_rounds_{condition}"


def loadavg():
    with open("/proc/loadavg") as load:
        return load.read().split()[0]


class Bench:
    def __init__(self, args):
        self.args = args
        self.plan = QUICK if args.quick else dict(FULL, red_rounds=math.ceil(args.presses / 2))
        self.raw = {"loadavg": [loadavg()]}
        self.program = lambda name: os.path.join(args.programs, name)
        os.makedirs(args.report, exist_ok=True)
        self.game_log = os.path.join(args.report, "game-output.log")

    def keep_so_far(self):
        """The raw figures measured so far, for a run that ends before its report."""
        with open(os.path.join(self.args.report, "raw-so-far.json"), "w") as out:
            json.dump(self.raw, out)

    def failed(self, part, failure):
        """A phase that could not go on: the run goes on to the next and to its report, and
        ends as a failure."""
        self.log(f"  {part} failed: {failure}")
        self.raw.setdefault("failed", []).append({"part": part, "why": str(failure)})

    def log(self, text):
        print(f"[bench] {text}", flush=True)

    # -- the phases -------------------------------------------------------
    def startup(self, env):
        self.log("start-up: exec -> window mapped, game and bare window in turn")
        programs = {"game": self.args.game, "bare": self.program("bench_bare"),
                    "bare_multimedia": self.program("bench_bare_multimedia"),
                    "bare_text": self.program("bench_bare_text")}
        runs = {name: [] for name in programs}
        for _ in range(self.plan["startup_runs"]):
            for name, program in programs.items():
                runs[name] += json_lines([self.args.xdriver, "startup", program],
                                         env, cwd=self.args.cues, timeout=60)
        self.raw["startup"] = runs
        for name in ("bare", "bare_multimedia", "bare_text"):
            self.raw[name + "_rss_kb"] = json_lines(
                [self.args.xdriver, "startup", "--rss-after", "2000",
                 programs[name]], env, cwd=self.args.cues)[0]["rss_kb"]

    def timer(self, env):
        self.log("light timer: precise and coarse, armed together, and a plain sleeper")
        self.raw["timer"] = json_lines(
            [self.program("bench_timer"), "--short", str(self.plan["timer_short"]),
             "--long", str(self.plan["timer_long"])], env)

    def handlers(self, sink_env, quiet_env):
        self.log("reaction handlers: no sound server, null sink, null sink with a cue playing")
        samples = str(self.plan["handler_samples"])
        runs = [(quiet_env, ["--label", "no sound server"]),
                (sink_env, ["--label", "null sink"]),
                (sink_env, ["--label", "null sink, other cue playing", "--other-cue"])]
        self.raw["handlers"] = []
        for env, extra in runs:
            self.raw["handlers"] += json_lines(
                [self.program("bench_handlers"), "--samples", samples, *extra], env,
                cwd=self.args.cues)

    def cues(self, env):
        """On the PulseAudio server of the run, then on a PipeWire server of its own."""
        self.raw["cues"] = []
        for name, server in (("PulseAudio", contextlib.nullcontext({})),
                             ("PipeWire", pipewire_env())):
            self.log(f"cue latency: start -> first sound at the null sink, {name}")
            with server as server_env:
                lines = json_lines([self.program("bench_cues"), "--trials",
                                    str(self.plan["cue_trials"])], dict(env, **server_env),
                                   cwd=self.args.cues)
            self.raw["cues"] += [dict(line, path=f"{line['path']}, {name}") for line in lines]

    def footprint(self, x, geometry):
        """A game played without the accessibility bridge: memory after the
        rounds, CPU while waiting for the lamps and while idle."""
        self.log("footprint: a game of rounds, then idle")
        x.extra_env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        x.extra_env.pop("BLITZSTOPP_TIME_SOURCES", None)
        x.start()
        window = x.pass_welcome(names=None, timeout=30)  # the preset names kept
        left, top, _, _ = x.geometry(window)
        lamps = [(left + dx, top + dy) for dx, dy in geometry["lamps"]]
        buttons = {p: (left + b[0], top + b[1], b[2], b[3]) for p, b in geometry["buttons"].items()}
        rounds = Rounds(self.args.xdriver, x.env(), x.game.pid, lamps, buttons, seed=2)
        played = rounds.play(rounds=self.plan["footprint_rounds"])
        rounds.close()
        time.sleep(1)
        waits = [r for r in played if r["t_pix"] > 0 and r["t_dark"] > 0]
        self.raw["footprint"] = {
            "rounds": len(played),
            "rss_kb": rounds.rss_after_game or resident_kib(x.game.pid),
            "wait_cpu_ms": sum(r["wait_cpu_ms"] for r in waits),
            "wait_ms": sum(r["t_pix"] - r["t_dark"] for r in waits),
            "idle_s": self.plan["idle_s"],
            "idle_cpu_percent": idle_cpu(x.game.pid, self.plan["idle_s"]),
        }
        x.game.kill()
        x.game.wait()

    def reaction(self, x):
        """The real program with its accessibility bridge on, so that the shown
        times can be read; returns the screen geometry for the footprint game."""
        self.log("end-to-end reaction times through the X server")
        x.extra_env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        sources = ClockRecord(os.path.join(self.args.report, "time-sources.jsonl"))
        x.extra_env["BLITZSTOPP_TIME_SOURCES"] = sources.path
        x.start()
        window = x.pass_welcome(names=None, timeout=30)  # the preset names kept
        ui = game_ui.GameUi(x.game.pid)
        left, top, _, _ = x.geometry(window)
        buttons = {p: ui.brake_button(p) for p in (1, 2)}
        rounds = Rounds(self.args.xdriver, x.env(), x.game.pid, ui.lamp_centres(),
                        buttons, ui=ui, seed=1, window=window, sources=sources)
        for condition in (c for c in self.args.conditions if c in REACTION_CONDITIONS):
            how = REACTION_CONDITIONS[condition]
            self.log(f"  {condition}")
            with BusyProcesses(os.cpu_count() if condition == "loaded" else 0):
                self.raw.setdefault("reaction_loadavg", {})[condition] = [loadavg()]
                if self.plan["red_rounds"]:
                    played = rounds.play(red_rounds=self.plan["red_rounds"], how=how)
                else:
                    played = rounds.play(rounds=self.plan["e2e_rounds"], how=how)
                self.raw["reaction_loadavg"][condition].append(loadavg())
            self.raw[reaction_key(condition)] = played
            self.keep_so_far()
        rounds.close()
        x.game.kill()
        x.game.wait()
        return {"lamps": [(cx - left, cy - top) for cx, cy in ui.lamp_centres()],
                "buttons": {p: (b[0] - left, b[1] - top, b[2], b[3]) for p, b in buttons.items()}}

    def run(self):
        with PulseServer(BENCH_SINK) as pulse:
            with XSession(self.args.game, workdir=self.args.cues, env=pulse.client_env(),
                          log=self.game_log) as x:
                os.environ["DISPLAY"] = x.display  # for the accessibility bus's clients
                if not self.args.reaction_only:
                    self.services(x)
                elif set(self.args.conditions) & set(REACTION_CONDITIONS):
                    self.reaction(x)
            self.keep_so_far()
            if any(mutter_phases(self.args.conditions)):
                self.mutter(pulse.client_env())
        if not self.args.reaction_only:
            self.log("key delivery into a bare Qt window: spread over the CPUs, then on one")
            self.raw["key_delivery"] = key_delivery.measure(
                self.program("bench_keys"), self.args.xdriver, self.plan["keys"])
        self.raw["loadavg"].append(loadavg())
        self.raw["machine"] = machine()

    def services(self, x):
        """Everything measured on the bare X server."""
        sink_env = x.env()
        quiet_env = dict(sink_env, **NO_SERVER)
        self.startup(sink_env)
        self.timer(sink_env)
        self.handlers(sink_env, quiet_env)
        self.cues(sink_env)
        geometry = self.reaction(x)
        self.footprint(x, geometry)

    def mutter(self, env):
        self.log("the lamp on mutter: its presentation and its first picture against "
                 "Xwayland's pixels")
        plan = ({"red_rounds": self.plan["red_rounds"]} if self.plan["red_rounds"]
                else {"rounds": self.plan["e2e_rounds"]})
        phases, natively = mutter_phases(self.args.conditions)
        for phase in phases:
            busy, screen_cast = MUTTER_PHASES[phase]
            self.log(f"  {phase}")
            try:
                played, stamps = on_mutter.play(self.args, env, self.game_log,
                                                screen_cast=screen_cast,
                                                busy=os.cpu_count() if busy else 0, **plan)
            except AssertionError as failure:
                self.failed(f"mutter, {phase}", failure)
                continue
            self.raw[mutter_key(phase)] = played
            self.raw[mutter_key(phase, "stamps_after")] = stamps
            self.keep_so_far()
        if natively:
            self.log("  natively on Wayland")
            self.raw["wayland_rounds"] = []
            try:
                on_wayland.play(self.args, env, self.raw["wayland_rounds"], **plan)
            except AssertionError as failure:
                played = len(self.raw["wayland_rounds"])
                self.failed(f"natively on Wayland ({played} rounds played)", failure)
            self.keep_so_far()


def fmt(value, digits=2):
    return "n/a" if value is None else f"{value:.{digits}f}"


def met(ok):
    return "n/a" if ok is None else ("yes" if ok else "NO")


# The truths a shown time is held against: the driver's own readings, and the moments
# that the X server's stamps on the lamp's damage and on the key allow for them.
TRUTHS = (("server_true_ms", "against the X server's stamps"),
          ("true_ms", "against the driver's own readings"))


def error_row(name, what, errors, target):
    bias_target, sd_target, worst_target = target
    s = summary(errors)
    if s["n"] == 0:
        return (f"Reaction error, {name}, {what}", "no trial", "", "", "n/a")
    worst = max(abs(s["min"]), abs(s["max"]))
    return (f"Reaction error, {name}, {what} (n={s['n']})",
            f"bias {fmt(s['mean'])} ms, SD {fmt(s['sd'])} ms", f"worst {fmt(worst)} ms",
            f"bias within {bias_target:g}, SD <= {sd_target:g}, worst <= {worst_target:g} ms",
            met(abs(s["mean"]) <= bias_target and s["sd"] <= sd_target
                and worst <= worst_target))


def source_counts(rounds, trials):
    """The presses by what timed them, and the red lamps by their moment's round trip."""
    presses = collections.Counter()
    for t in trials:
        source = t["source"]
        if source is None:
            presses["not recorded"] += 1
        elif source["source"] == "handler":
            presses[f"handler's clock ({source['why']})"] += 1
        elif source["source"] == "stamp":
            presses["stamp"] += 1
        else:
            presses[f"outside its key's event ({source['source']})"] += 1
    lamps = collections.Counter()
    for r in rounds:
        if r["colour"] != "red":
            continue
        lamp, moment = lamp_source(r)
        if lamp is None:
            lamps["not recorded"] += 1
        else:
            lamps[lamp["source"] + (", round trip held up" if lamp["held"] else "")
                  + (f", {moment['source']}" if moment else "")] += 1
    return presses, lamps


def counted(counter):
    return ", ".join(f"{what} {n}" for what, n in sorted(counter.items())) or "none"


def reaction_rows(raw, condition, rows, notes):
    """The shown times against the true delays under one condition; its trials."""
    rounds = raw.get(reaction_key(condition), [])
    trials = reaction_trials(rounds)
    for t in trials:
        truth = t["server_true_ms"] if t["server_true_ms"] is not None else t["true_ms"]
        t["error_ms"] = t["shown"] - truth
        t["condition"] = condition
    name = CONDITION_NAMES[condition]
    if not trials:
        rows.append((f"Reaction error, {name}", "no red trial", "", "", "n/a"))
        return trials
    for truth, what in TRUTHS:
        errors = [t["shown"] - t[truth] for t in trials if t[truth] is not None]
        rows.append(error_row(name, what, errors, REACTION_TARGETS[condition]))
    presses, lamps = source_counts(rounds, trials)
    rows.append((f"Presses by their time's source, {name}", counted(presses),
                 f"lamps: {counted(lamps)}", "no press on the handler's clock",
                 met(None if set(presses) == {"not recorded"} else set(presses) <= {"stamp"})))
    draws = collections.Counter(r["lamp_draws"] for r in rounds if "lamp_draws" in r)
    if draws:
        notes.append(f"{name}: the lamp's centre drawn, from the dark lamps to the first key: "
                     + ", ".join(f"{n} times in {rounds} rounds" for n, rounds in sorted(draws.items()))
                     + ".")
    loads = raw.get("reaction_loadavg", {}).get(condition)
    if loads:
        notes.append(f"{name}: load average (1 min) at the start and at the end: {', '.join(loads)}.")
    mismatched = [t for t in trials if t["added"] != t["shown"]]
    notes.append(f"{name}: {len(trials) - len(mismatched)} of {len(trials)} timed brakes added "
                 "exactly the time shown to the total.")
    return trials


def mutter_rows(raw, rows, notes):
    """The lamp's presentation on mutter and its first picture, and the times shown against
    each, in each phase."""
    for phase in MUTTER_PHASES:
        rounds = raw.get(mutter_key(phase))
        if rounds is not None:
            mutter_phase_rows(phase, rounds, raw.get(mutter_key(phase, "stamps_after"), []),
                              rows, notes)


def frames_said(trials, verdict):
    return sum(t["frames"] == verdict for t in trials)


def mutter_phase_rows(phase, rounds, stamps_after, rows, notes):
    name = f"on mutter, {phase}"
    lags = on_mutter.lags(rounds)
    lag = summary(lags)
    if lag["n"]:
        rows.append((f"Lamp {name}: presented after Xwayland had its pixels (n={lag['n']})",
                     f"median {fmt(lag['p50'])} ms, p95 {fmt(percentile(lags, 95))} ms",
                     f"max {fmt(lag['max'])} ms", "(the desktop's, not the game's)", ""))
    timed = on_mutter.trials(rounds)
    pictured = [t for t in timed if t["picture_ms"] is not None]
    if pictured:
        judged = [t for t in pictured if t["frames"] == "shown"]
        errors = [t["shown"] - t["picture_ms"] for t in judged]
        rows.append(error_row(name, "against the lamp's first picture, where it holds a frame "
                              "mutter told", errors, MUTTER_TARGETS))
        rows.append((f"Brakes {name} within 1 ms of the lamp's first picture",
                     f"{sum(abs(e) <= 1 for e in errors)} of {len(judged)}",
                     f"the game's frame pictured dark: {frames_said(pictured, 'dark')}; "
                     f"the lamp pictured before it: {frames_said(pictured, 'earlier')}; "
                     f"not told apart: {frames_said(pictured, 'unknown')}", "all",
                     met(all(abs(e) <= 1 for e in errors) and not frames_said(pictured, "dark")
                         and not frames_said(pictured, "earlier"))))
        pictured_lamps = [r for r in rounds if "picture" in r]
        known = collections.Counter(r["picture"]["frames"] for r in pictured_lamps
                                    if r.get("known_first"))
        unsure = collections.Counter(r["picture"]["frames"] for r in pictured_lamps
                                     if not r.get("known_first"))
        rows.append((f"Lamps {name} whose frame the game knew for the first to show them",
                     f"{sum(known.values())} of {len(pictured_lamps)}",
                     f"of those, the lamp pictured before it: {known['earlier']}; pictured "
                     f"dark: {known['dark']}", "none before, none dark",
                     met(not known["earlier"] and not known["dark"])))
        notes.append(f"{name}: lamps whose frame the game did not know for the first, by what "
                     f"the pictures said: {counted(unsure)}.")
        lamps = [r["picture"]["frames"] for r in pictured_lamps]
        notes.append(f"{name}: of {len(lamps)} lamps, the first picture held a frame mutter told "
                     f"the game of in {lamps.count('shown')}, the game's frame was pictured dark "
                     f"in {lamps.count('dark')}, the lamp was pictured before that frame in "
                     f"{lamps.count('earlier')}, the pictures told no frame apart in "
                     f"{lamps.count('unknown')}.")
        apart = collections.Counter(t["frames_apart"] for t in pictured)
        notes.append(f"{name}: frames from the one the game counted from to the lamp's first "
                     "picture, in brakes: " + ", ".join(f"{k}: {n}" for k, n in sorted(apart.items()))
                     + f"; {sum(not t['picture_told'] for t in pictured)} of them with that "
                     "picture's frame not among those mutter told the game of (timed by the "
                     "picture's stamp).")
    rows.append(error_row(name, "against the lamp's presentation as mutter told it",
                          [t["shown"] - t["presented_ms"] for t in timed], MUTTER_TARGETS))
    before = summary([t["shown"] - t["pixels_ms"] for t in timed])
    if before["n"]:
        rows.append((f"Reaction error, {name}, against Xwayland's pixels (n={before['n']})",
                     f"bias {fmt(before['mean'])} ms, SD {fmt(before['sd'])} ms",
                     f"worst {fmt(max(abs(before['min']), abs(before['max'])))} ms",
                     "(the lamp's moment as the game took it before)", ""))
    after = summary(stamps_after)
    if after["n"]:
        notes.append(f"{name}: a picture's stamp after the presentation of its frame, of the "
                     f"game's frames that mutter told (n={after['n']}): median "
                     f"{fmt(after['p50'], 3)} ms, p99 {fmt(after['p99'], 3)} ms, max "
                     f"{fmt(after['max'], 3)} ms; {stamps_after.count(None)} of "
                     f"{len(stamps_after)} frames had no picture of their own.")
    told = collections.Counter((lamp_source(r)[1] or {}).get("source", "not recorded")
                               for r in rounds if r["colour"] != "none")
    notes.append(f"{name}: {len(rounds)} rounds, {len(timed)} timed brakes; lamps by what "
                 f"timed them: {counted(told)}.")


def wayland_rows(raw, rows, notes):
    """The lamp natively on Wayland: the times shown against its first picture and against
    the moment the game took for it."""
    rounds = raw.get("wayland_rounds")
    if rounds is None:
        return
    timed = on_wayland.trials(rounds)
    name = "natively on Wayland on mutter"
    rows.append(error_row(name, "against the lamp's first picture",
                          [t["shown"] - t["picture_ms"] for t in timed], MUTTER_TARGETS))
    rows.append(error_row(name, "against the lamp's moment in the game's record",
                          [t["shown"] - t["moment_ms"] for t in timed], MUTTER_TARGETS))
    rows.append((f"Brakes {name} within the span mutter stamped their key in, less the lamp's "
                 "first picture", f"{sum(t['in_call'] for t in timed)} of {len(timed)}", "",
                 "all", met(all(t["in_call"] for t in timed) if timed else None)))
    lamps = [r for r in rounds if r["colour"] != "none"]
    told = collections.Counter(r["moment"]["source"] for r in lamps)
    same = sum(r["picture"]["told"] for r in lamps if r["moment"]["source"] == "presented")
    within = summary([t["within"] for t in timed])
    notes.append(f"{name}: {len(rounds)} rounds, {len(timed)} timed brakes, each press known "
                 f"within {fmt(within.get('max'))} ms (half the span from the remote desktop "
                 "call to mutter's word that it made the key); lamps by what timed them: "
                 f"{counted(told)}; of those presented, {same} in the frame of their first "
                 "picture.")


def figures(raw):
    """Rows of the table, notes, and the trials for the plot."""
    rows, notes = [], []
    trials = []
    for condition in REACTION_CONDITIONS:
        if reaction_key(condition) in raw:
            trials += reaction_rows(raw, condition, rows, notes)
    repaint = summary([t["repaint_ms"] for t in trials])
    if repaint["n"]:
        notes.append(f"Key injected -> the presser's button repainted greyed: median "
                     f"{fmt(repaint['p50'])} ms, p99 {fmt(repaint['p99'])} ms (an upper bound "
                     "of the key's part, the handler and the repaint included).")
    late_found = sum(1 for r in raw.get("reaction_rounds", [])
                     if r["colour"] != "none" and not r["by_damage"])
    if late_found:
        notes.append(f"{late_found} lamp(s) were found by the 50 ms fallback look, not by DAMAGE.")

    mutter_rows(raw, rows, notes)
    wayland_rows(raw, rows, notes)

    for layout, what in (("spread", "spread over the CPUs"), ("one_cpu", "all on one CPU")):
        keys = raw.get("key_delivery", {}).get(layout, [])
        if not keys:
            continue
        s = summary([k["to_handler"] for k in keys])
        stamp = summary([k["stamp_to_handler"] for k in keys])
        stalled = sum(1 for k in keys if k["to_handler"] > STALL_MS)
        rows.append((f"Key into a bare Qt window, {what} (n={s['n']})",
                     f"p50 {fmt(s['p50'])}, p99 {fmt(s['p99'])} ms",
                     f"{stalled} over {STALL_MS:g} ms; server stamp -> handler p99 "
                     f"{fmt(stamp['p99'])} ms", "(comparison)", ""))

    for name in ("precise", "coarse", "nanosleep") if "timer" in raw else ():
        for span, low, high in (("20-500 ms", 0, 1000), ("2-12 s", 1000, 10 ** 9)):
            late = [t["actual"] - t["requested"] for t in raw["timer"]
                    if t["timer"] == name and low <= t["requested"] < high]
            s = summary(late)
            if s["n"] == 0:
                continue
            what = f"Light timer {name}" if name != "nanosleep" else "Plain clock_nanosleep"
            rows.append((f"{what}, {span} (n={s['n']})",
                         f"lateness p50 {fmt(s['p50'])}, p99 {fmt(s['p99'])} ms",
                         f"min {fmt(s['min'])}, max {fmt(s['max'])} ms",
                         "never early, p99 <= 1 ms" if name == "precise" else "(comparison)",
                         met(s["min"] >= 0 and s["p99"] <= 1) if name == "precise" else ""))

    conditions = []
    for h in raw.get("handlers", []):
        if h["condition"] not in conditions:
            conditions.append(h["condition"])
    for condition in conditions:
        times = [h["ms"] for h in raw["handlers"] if h["condition"] == condition]
        s = summary(times)
        rows.append((f"Reaction handlers, {condition} (n={s['n']})",
                     f"p50 {fmt(s['p50'], 3)}, p99 {fmt(s['p99'], 3)} ms", f"max {fmt(s['max'], 3)} ms",
                     "p99 <= 0.5 ms", met(s["p99"] <= 0.5)))
        worst = max({h["handler"] for h in raw["handlers"]},
                    key=lambda name: percentile([h["ms"] for h in raw["handlers"]
                                                 if h["handler"] == name and h["condition"] == condition], 99))
        notes.append(f"Handlers, {condition}: slowest by p99 is {worst}.")

    paths = []
    for c in raw.get("cues", []):
        if c["path"] not in paths:
            paths.append(c["path"])
    for path in paths:
        heard = [c["latency_ms"] for c in raw["cues"] if c["path"] == path and c["latency_ms"] >= 0]
        lost = sum(1 for c in raw["cues"] if c["path"] == path and c["latency_ms"] < 0)
        s = summary(heard)
        rows.append((f"Cue latency, {path} (n={s['n']}{f', {lost} unheard' if lost else ''})",
                     f"median {fmt(s.get('p50'), 1)} ms", f"p99 {fmt(s.get('p99'), 1)} ms",
                     "<= 40 ms" if path.startswith("SoundCuePlayer") else "(prototype)",
                     met(s["n"] > 0 and s["p50"] <= 40) if path.startswith("SoundCuePlayer") else ""))

    if "startup" in raw:
        footprint_rows(raw, rows, notes)
    notes.append(f"Load average (1 min) at the start and at the end: {', '.join(raw['loadavg'])}.")
    return rows, notes, trials


def footprint_rows(raw, rows, notes):
    game = summary([r["mapped_ms"] for r in raw["startup"]["game"]])
    bare = summary([r["mapped_ms"] for r in raw["startup"]["bare"]])
    ratio = game["p50"] / bare["p50"]
    rows.append((f"Start-up, exec -> window mapped (n={game['n']} each)",
                 f"game {fmt(game['p50'], 1)} ms / bare {fmt(bare['p50'], 1)} ms = {ratio:.2f}",
                 f"game SD {fmt(game['sd'], 1)}, bare SD {fmt(bare['sd'], 1)} ms", "ratio <= 1.5",
                 met(ratio <= 1.5)))
    for name, what in (("bare_multimedia", "with Qt Multimedia loaded"),
                       ("bare_text", "with one line of text")):
        part = summary([r["mapped_ms"] for r in raw["startup"].get(name, [])])
        if part["n"]:
            rows.append((f"Start-up, bare window {what}",
                         f"{fmt(part['p50'], 1)} ms = {part['p50'] / bare['p50']:.2f} x bare",
                         f"SD {fmt(part['sd'], 1)} ms", "(a part of the game's start)", ""))
    painted = summary([r["painted_ms"] for r in raw["startup"]["game"] if r["painted_ms"] > 0])
    if painted["n"]:
        notes.append(f"Start-up to the welcome window's first pixels: median {fmt(painted['p50'], 1)} ms.")

    f = raw["footprint"]
    memory = f["rss_kb"] / raw["bare_rss_kb"]
    rows.append((f"Resident memory after {f['rounds']} rounds",
                 f"{f['rss_kb'] / 1024:.1f} MiB / bare {raw['bare_rss_kb'] / 1024:.1f} MiB = {memory:.2f}",
                 "", "ratio <= 1.5", met(memory <= 1.5)))
    for name, what in (("bare_multimedia", "with Qt Multimedia loaded"),
                       ("bare_text", "with one line of text")):
        if name + "_rss_kb" in raw:
            rss = raw[name + "_rss_kb"]
            rows.append((f"Resident memory, bare window {what}",
                         f"{rss / 1024:.1f} MiB = {rss / raw['bare_rss_kb']:.2f} x bare", "",
                         "(a part of the game's memory)", ""))
    waiting = f["wait_cpu_ms"] / f["wait_ms"] * 100 if f["wait_ms"] else None
    rows.append(("CPU while waiting for the lamp",
                 f"{fmt(waiting, 3)} %", f"{fmt(waiting and waiting * 100, 1)} ms per 10 s, "
                 f"over {f['wait_ms'] / 1000:.0f} s", "", ""))
    rows.append((f"CPU while idle between rounds ({f['idle_s']} s)",
                 f"{fmt(f['idle_cpu_percent'], 3)} %", "", "< 0.5 %",
                 met(f["idle_cpu_percent"] < 0.5)))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--reaction-only", action="store_true",
                        help="only the reaction trials, under each of their conditions")
    parser.add_argument("--presses", type=int, default=PRESSES,
                        help=f"timed brakes per reaction condition (default {PRESSES})")
    parser.add_argument("--conditions", type=lambda text: text.split(","),
                        default=[*REACTION_CONDITIONS, MUTTER],
                        help="reaction conditions to run, split by commas "
                             f"(default {','.join([*REACTION_CONDITIONS, MUTTER])}; "
                             f"one of mutter's alone: {', '.join(sorted(ALL_CONDITIONS - {*REACTION_CONDITIONS, MUTTER}))})")
    parser.add_argument("--programs", help="folder of the bench_* programs")
    parser.add_argument("--xdriver", help="the test kit's X driver program")
    parser.add_argument("--frametap", help="the test kit's recorder of mutter's frame reports")
    parser.add_argument("--game")
    parser.add_argument("--cues", help="folder with the three wave files")
    parser.add_argument("--report", required=True, help="folder for the report")
    parser.add_argument("--from-raw", action="store_true",
                        help="only write the report again from the folder's raw.json")
    args = parser.parse_args()
    unknown = set(args.conditions) - ALL_CONDITIONS
    if unknown:
        parser.error(f"no reaction condition {', '.join(sorted(unknown))}")
    # The programs are started from other folders (the game's from its cues').
    for name in ("programs", "xdriver", "frametap", "game", "cues", "report"):
        if getattr(args, name):
            setattr(args, name, os.path.abspath(getattr(args, name)))

    raw_path = os.path.join(args.report, "raw.json")
    if args.from_raw:
        with open(raw_path) as saved:
            raw = json.load(saved)
    else:
        if not (args.programs and args.game and args.cues):
            parser.error("--programs, --game and --cues are needed for a run")
        if mutter_phases(args.conditions)[0] and not args.frametap:
            parser.error("--frametap is needed on mutter")
        bench = Bench(args)
        started = time.monotonic()
        bench.run()
        raw = bench.raw
        raw["minutes"] = (time.monotonic() - started) / 60
        raw["quick"] = args.quick
        raw["source"] = source_version()
        with open(raw_path, "w") as out:
            json.dump(raw, out, indent=1)
    rows, notes, trials = figures(raw)
    notes += [f"Failed: {f['part']}: {f['why']}" for f in raw.get("failed", [])]
    notes.append(f"Measured on {raw.get('source', 'an unknown version')}; the run took "
                 f"{raw.get('minutes', 0):.1f} minutes"
                 f"{' (quick mode: figures not meaningful)' if raw.get('quick') else ''}.")
    write_report(args.report, raw["machine"], rows, notes, trials)
    print()
    print(f"Machine: {raw['machine']}")
    print(plain_table(rows))
    for note in notes:
        print(f"- {note}")
    print(f"\nReport: {os.path.join(args.report, 'report.md')}")
    if raw.get("failed"):
        sys.exit(1)


def source_version():
    """The commit measured, and whether the work tree differed from it."""
    here = os.path.dirname(os.path.abspath(__file__))
    commit = subprocess.run(["git", "-C", here, "rev-parse", "--short", "HEAD"],
                            capture_output=True, text=True).stdout.strip()
    dirty = subprocess.run(["git", "-C", here, "status", "--porcelain", "--untracked-files=no"],
                           capture_output=True, text=True).stdout.strip()
    if not commit:
        return "a tree outside git"
    return f"commit {commit}" + (" with uncommitted changes" if dirty else "")


if __name__ == "__main__":
    main()
