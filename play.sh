#!/usr/bin/env bash
# Installs what is missing, builds the game, and starts it with the sample sound cues.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh build

# The tests need GoogleTest, which only the test set of packages brings; without it the
# game is built on its own. A folder already set up keeps its own choice.
cmake_options=()
if [ ! -f build/CMakeCache.txt ] &&
    ! dpkg-query -W -f='${Status}' libgtest-dev 2>/dev/null | grep -q 'install ok installed'; then
    cmake_options+=(-DBLITZSTOPP_TESTS=OFF)
fi
# The game a player starts reads no environment variable, whatever ./check.sh set up here.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBLITZSTOPP_TEST_SEED=OFF \
    "${cmake_options[@]}" >/dev/null
cmake --build build -j "$(nproc)" --target blitzstopp sample_cues

# The game plays its cues from the folder it is started in.
cd build/cues
exec ../blitzstopp
