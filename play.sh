#!/usr/bin/env bash
# Installs what is missing, builds the game and its data tree, and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/steps.sh
mkdir -p logs
log=$PWD/logs/play-build.log
: > "$log"

step "checking packages"
bash scripts/setup.sh

step "configuring the build"
run "$log" "configuring" cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Only the game and its data tree: the tests and benchmarks are test.sh's.
step "building the game and its data tree (log: logs/play-build.log)"
build "$log" "building" cmake --build build -j"$(nproc)" --target tovalune data

step "starting the game"
# The game reads every file relative to its current directory: the data tree.
cd build/data
exec ../tovalune
