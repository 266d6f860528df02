#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: a normal build, a
# build under AddressSanitizer + UndefinedBehaviorSanitizer, and a short run of
# each parser fuzzer.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
jobs=$(nproc)
bash scripts/setup.sh

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

echo "== normal build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$jobs" > build/build.log 2>&1 || { grep -E -A5 'error' build/build.log | head -80; exit 1; }
(cd build && ctest --output-on-failure -j"$jobs" --timeout 300)

echo "== sanitizer build"
# The data tree is made once, by the normal build; this build tests on it.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTV_SANITIZE=ON -DTV_BENCH=OFF \
  -DTV_DATA_TREE="$root/build/data" > /dev/null
cmake --build build-asan -j"$jobs" > build-asan/build.log 2>&1 || { grep -E -A5 'error' build-asan/build.log | head -80; exit 1; }
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
# Thread-local areas are not scanned as roots: the GL driver leaves a stale
# dynamic-TLS entry behind that makes the scan itself crash. That can only add
# reports (pointers held in TLS alone), never hide one.
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0:use_tls=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 600)

echo "== thread sanitizer (network)"
# The network tests run a network thread beside the game's: built once more
# under ThreadSanitizer, they must run without a report.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DTV_BENCH=OFF -DTV_DATA_TREE="$root/build/data" \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_C_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" > /dev/null
cmake --build build-tsan -j"$jobs" --target test_net > build-tsan/build.log 2>&1 \
  || { grep -E -A5 'error' build-tsan/build.log | head -80; exit 1; }
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" build-tsan/tests/test_net \
  --gtest_filter=-NetEndToEnd.*:NetE2EChild.*  # the two-process match runs in the other builds

if compgen -G "tests/fuzz/fuzz_*.cpp" > /dev/null; then
  echo "== fuzzers"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTV_FUZZ=ON -DTV_BENCH=OFF > /dev/null
  cmake --build build-fuzz -j"$jobs" --target fuzzers > build-fuzz/build.log 2>&1 \
    || { grep -E -A5 'error' build-fuzz/build.log | head -80; exit 1; }
  for f in build-fuzz/tests/fuzz_*; do
    name=$(basename "$f"); name=${name#fuzz_}
    corpus=tests/fuzz/corpus/$name
    work=$(mktemp -d)
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
    echo "-- $name"
    "$f" -max_total_time=15 -timeout=10 -rss_limit_mb=2048 "$work" > "$work.log" 2>&1 \
      || { tail -40 "$work.log"; exit 1; }
    rm -rf "$work" "$work.log"
  done
fi
echo "all tests passed"
