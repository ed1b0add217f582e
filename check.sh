#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh test

jobs=$(nproc)

# Each stage returns at its first failure: set -e does not reach into a function in an && list.

# The game's rules must build and pass without Qt anywhere near them.
game_only() {
    cmake -S . -B build-game-only -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBLITZSTOPP_GAME_ONLY=ON >/dev/null || return
    cmake --build build-game-only -j "$jobs" || return
    ctest --test-dir build-game-only --output-on-failure -j "$jobs" || return
}

# The unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitized() {
    cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBLITZSTOPP_SANITIZE=ON >/dev/null || return
    cmake --build build-sanitize -j "$jobs" --target game_tests platform_tests ui_tests || return
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
        LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0" \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L unit || return
}

# Every reader of outside input fuzzed for a few seconds, its seeds and past findings first.
fuzzed() {
    cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null || return
    cmake --build build-fuzz -j "$jobs" || return
    # The targets are the folders of the seed corpus; the fuzz build stops on one without a target.
    local corpus target passed=0
    for corpus in fuzz/corpus/*/; do
        target=$(basename "$corpus")
        if ! tools/fuzz.sh "$target" 12 >"build-fuzz/$target.log" 2>&1; then
            tail -n 40 "build-fuzz/$target.log"
            return 1
        fi
        passed=$((passed + 1))
    done
    echo "fuzz targets: $passed passed, 0 failed"
}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBLITZSTOPP_TESTS=ON \
    -DBLITZSTOPP_TEST_SEED=ON -DBLITZSTOPP_TIME_SOURCES=ON >/dev/null
cmake --build build -j "$jobs"

# The other three builds and their tests run beside the main suite at the lowest priority:
# the suite mostly waits on its servers and rounds, and its tests hold on a loaded machine.
beside_log=build/beside-the-suite.log
(renice -n 19 "$BASHPID" >/dev/null && game_only && sanitized && fuzzed) >"$beside_log" 2>&1 &
beside=$!

suite=0
ctest --test-dir build --output-on-failure -j "$jobs" || suite=$?

# The benchmark once, quickly, by the README's own command: its figures mean nothing here,
# but a command that fails for a newcomer fails the suite.
bench_log=build/bench-quick.log
if ! ./bench.sh --quick >"$bench_log" 2>&1; then
    echo "./bench.sh --quick failed:"
    tail -n 40 "$bench_log"
    suite=1
fi

beside_status=0
wait "$beside" || beside_status=$?
if [ "$beside_status" -ne 0 ]; then
    echo "The game-only, sanitizer or fuzz stage failed:"
    # What each failed test printed, which the summary at the end leaves out.
    grep -A 40 -F '***Failed' "$beside_log" | head -n 200 || true
    tail -n 80 "$beside_log"
else
    grep -E "tests passed|fuzz targets:" "$beside_log" || true
fi
[ "$suite" -eq 0 ] && [ "$beside_status" -eq 0 ]
