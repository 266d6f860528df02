#!/bin/sh
# Builds the benchmark program and runs it headless on whatever GL the machine
# has (software GL without a graphics card). Arguments go to the benchmark
# program, e.g. scripts/bench.sh --benchmark_filter=FightFrame
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTV_BENCH=ON >/dev/null
cmake --build build -j6 --target bench_tovalune
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
exec build/tests/bench_tovalune --benchmark_repetitions=3 --benchmark_report_aggregates_only=true "$@"
