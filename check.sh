#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh test

jobs=$(nproc)

# The game's rules must build and pass without Qt anywhere near them.
cmake -S . -B build-game-only -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBLITZSTOPP_GAME_ONLY=ON >/dev/null
cmake --build build-game-only -j "$jobs"
ctest --test-dir build-game-only --output-on-failure -j "$jobs"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBLITZSTOPP_TESTS=ON \
    -DBLITZSTOPP_TEST_SEED=ON -DBLITZSTOPP_TIME_SOURCES=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBLITZSTOPP_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$jobs" --target game_tests platform_tests ui_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
    LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L unit

# Every reader of outside input fuzzed for a few seconds, its seeds and past findings first.
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j "$jobs"
fuzz_targets=(wave_check jpeg cp1252 name_field to_int32)
for target in "${fuzz_targets[@]}"; do
    if ! tools/fuzz.sh "$target" 12 >"build-fuzz/$target.log" 2>&1; then
        tail -n 40 "build-fuzz/$target.log"
        exit 1
    fi
done
echo "fuzz targets: ${#fuzz_targets[@]} passed, 0 failed"
