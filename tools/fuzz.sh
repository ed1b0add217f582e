#!/usr/bin/env bash
# Runs one fuzz target for as long as asked: tools/fuzz.sh TARGET [SECONDS] [libFuzzer options]
# TARGET is the name of one of the folders of fuzz/corpus/, which hold each target's seeds.
# Inputs that find new paths go to build-fuzz/corpus/TARGET, findings to
# build-fuzz/findings/TARGET; the seeds in fuzz/corpus/TARGET are only read.
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:?usage: tools/fuzz.sh TARGET [SECONDS] [libFuzzer options]}
seconds=${2:-600}
shift $(($# < 2 ? $# : 2))
[ -d "fuzz/corpus/$target" ] || { echo "no fuzz target $target" >&2; exit 2; }

if [ ! -f build-fuzz/build.ninja ]; then
    cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
cmake --build build-fuzz --target "fuzz_$target" >/dev/null

mkdir -p "build-fuzz/corpus/$target" "build-fuzz/findings/$target"
# The libraries of the desktop keep some allocations until exit; they are no finding.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0}
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
    exec "build-fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$target/" "$@" \
    "build-fuzz/corpus/$target" "fuzz/corpus/$target"
