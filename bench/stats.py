"""Summaries of the measurements, and the split of the reaction-time error."""

import math
import statistics


def percentile(values, p):
    """The p-th percentile, interpolated between the two nearest ranks."""
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    at = (len(ordered) - 1) * p / 100
    low, high = math.floor(at), math.ceil(at)
    return ordered[low] + (ordered[high] - ordered[low]) * (at - low)


def summary(values):
    values = [v for v in values if v is not None]
    if not values:
        return {"n": 0}
    return {"n": len(values), "mean": statistics.fmean(values),
            "sd": statistics.stdev(values) if len(values) > 1 else 0.0,
            "p50": percentile(values, 50), "p99": percentile(values, 99),
            "min": min(values), "max": max(values)}


def split_error(trials):
    """The error of a shown time is (key injection -> handler's clock reading)
    plus (game's lamp time -> lamp pixels at the X server). Only their sum is
    shown, but the game's clock counts whole milliseconds of the same monotonic
    clock that the driver reads to the microsecond: whether the handler's
    reading lands in the next millisecond depends only on where in its
    millisecond the key was injected, and whether the lamp's reading lies a
    millisecond earlier only on where in its millisecond the pixels arrived.
    Fitting both steps gives the two delays, each as a mean (a vernier; it
    holds while each delay lies within 0 to 1 ms, which the fit's share of
    exactly predicted trials checks)."""
    if len(trials) < 10:
        return None
    rows = []
    for t in trials:
        injected, pixels = t["injected"], t["pixels"]
        carry = t["shown"] - (math.floor(injected) - math.floor(pixels))
        rows.append((injected % 1.0, pixels % 1.0, carry))
    best = None
    steps = [i / 100 for i in range(100)]
    for key_delay in steps:
        key_part = [math.floor(phase + key_delay) for phase, _, _ in rows]
        for lamp_delay in [d - 1 for d in steps] + steps:
            misses, squares = 0, 0.0
            for (phase, lamp_phase, carry), k in zip(rows, key_part):
                predicted = k - math.floor(lamp_phase - lamp_delay)
                misses += predicted != carry
                squares += (predicted - carry) ** 2
            if best is None or squares < best[0]:
                best = (squares, key_delay, lamp_delay, misses)
    _, key_delay, lamp_delay, misses = best
    return {"key_to_reading_ms": key_delay, "lamp_reading_to_pixels_ms": lamp_delay,
            "exact_share": 1 - misses / len(rows)}
