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

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
