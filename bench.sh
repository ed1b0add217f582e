#!/usr/bin/env bash
# Builds the game and the benchmarks in Release and runs every timing and
# footprint measurement: prints the table and writes bench-report/report.md.
# Usage: ./bench.sh [--quick | --reaction-only] [--presses N] [--conditions idle,loaded,held,mutter]
#   --quick: about two minutes, figures not meaningful, written to bench-report/quick/
#   --reaction-only: the reaction trials under each condition, to bench-report/reaction/
#   --presses N: timed brakes per reaction condition (100)
#   --conditions: which of the reaction conditions to run (all four; mutter is GNOME's
#     compositor, where the lamp is timed at its presentation; its phases alone are
#     mutter-idle, mutter-loaded, mutter-not-recorded and wayland)
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh test

build=build-bench
# The game records what timed each press, for the benchmark's counts; no package is built here.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBLITZSTOPP_TESTS=OFF \
    -DBLITZSTOPP_TIME_SOURCES=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target bench_programs

report=bench-report
for option in "$@"; do
    case "$option" in
        --quick) report=bench-report/quick ;;
        --reaction-only) report=bench-report/reaction ;;
    esac
done

# The test kit's support package (X session, sound server, X driver) is imported from tests/kit/.
PYTHONPATH="$PWD/tests/kit" BLITZSTOPP_BUILD="$build" exec dbus-run-session -- /usr/bin/python3 bench/run_bench.py "$@" \
    --programs "$build/bench" --xdriver "$build/tests/kit/driver/xdriver" \
    --frametap "$build/tests/kit/probe/frametap" \
    --game "$build/blitzstopp" --cues "$build/cues" --report "$report"
