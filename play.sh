#!/usr/bin/env bash
# Installs what is missing, builds the game and its data tree, and starts it.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > build.log 2>&1 || { cat build.log; exit 1; }
cmake --build build -j"$(nproc)" >> build.log 2>&1 || { tail -50 build.log; exit 1; }
# The game reads every file relative to its current directory: the data tree.
cd build/data
exec ../tovalune
