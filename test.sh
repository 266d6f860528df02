#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: a normal build, a
# build under AddressSanitizer + UndefinedBehaviorSanitizer, and a short run of
# each parser fuzzer.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
jobs=$(nproc)
source scripts/steps.sh
mkdir -p logs

step "checking packages"
bash scripts/setup.sh

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# ctest's own lines are the test report: they go to the terminal as they come.
# A failing test is run once more before it counts: the network tests drop a
# fifth of their datagrams on purpose, and on a machine loaded by this very run
# a join can still be unlucky. A test that fails twice fails the run.
run_tests() {
  local dir=$1 timeout=$2
  (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout "$timeout" --repeat until-pass:2)
}

log=$root/logs/test-build.log
: > "$log"
step "configuring the normal build (log: logs/test-build.log)"
run "$log" "configuring" cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
step "building the game, the data tree, tests and benchmarks"
build "$log" "normal build" cmake --build build -j"$jobs"
step "running the tests"
run_tests build 300

log=$root/logs/test-asan-build.log
: > "$log"
step "configuring the sanitizer build (log: logs/test-asan-build.log)"
# The data tree is made once, by the normal build; this build tests on it.
run "$log" "configuring" cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTV_SANITIZE=ON \
  -DTV_BENCH=OFF -DTV_DATA_TREE="$root/build/data"
step "building under AddressSanitizer and UndefinedBehaviorSanitizer"
build "$log" "sanitizer build" cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
# Thread-local areas are not scanned as roots: the GL driver leaves a stale
# dynamic-TLS entry behind that makes the scan itself crash. That can only add
# reports (pointers held in TLS alone), never hide one.
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0:use_tls=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The thread-sanitizer and fuzzer programs build at low priority while the
# sanitizer tests run: those tests leave cores idle towards their end.
tsan_log=$root/logs/test-tsan-build.log
fuzz_log=$root/logs/test-fuzz-build.log
: > "$tsan_log"
: > "$fuzz_log"
have_fuzzers=0
compgen -G "tests/fuzz/fuzz_*.cpp" > /dev/null && have_fuzzers=1
step "building the network tests under ThreadSanitizer and the fuzzers alongside (logs: logs/test-tsan-build.log, logs/test-fuzz-build.log)"
(
  nice -n 10 cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DTV_BENCH=OFF \
    -DTV_DATA_TREE="$root/build/data" \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
    -DCMAKE_C_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" &&
    nice -n 10 cmake --build build-tsan -j"$jobs" --target test_net
) >> "$tsan_log" 2>&1 &
tsan_build=$!
fuzz_build=
if [ "$have_fuzzers" = 1 ]; then
  (
    nice -n 10 env CC=clang CXX=clang++ cmake -S . -B build-fuzz \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTV_FUZZ=ON -DTV_BENCH=OFF &&
      nice -n 10 cmake --build build-fuzz -j"$jobs" --target fuzzers
  ) >> "$fuzz_log" 2>&1 &
  fuzz_build=$!
fi
step "running the tests under the sanitizers"
asan_status=0
run_tests build-asan 600 || asan_status=$?
if [ "$asan_status" != 0 ]; then
  # Let the builds beside it end before leaving.
  wait "$tsan_build" ${fuzz_build:+"$fuzz_build"} || true
  exit "$asan_status"
fi

# The network tests run a network thread beside the game's: built once more
# under ThreadSanitizer, they must run without a report.
step "waiting for the thread sanitizer build"
wait "$tsan_build" || fail "$tsan_log" "thread sanitizer build"
step "running the network tests under ThreadSanitizer"
# The program's tests are dealt out over shards that run side by side (at most
# eight); the two-process games run beside them as a shard of their own, whose
# two child games are the same program under the same options (a child with a
# report ends with a non-zero code, and the test fails on it).
tsan_work=$(mktemp -d)
tsan_shards=$(( jobs < 8 ? jobs : 8 ))
tsan_options="halt_on_error=1:second_deadlock_stack=1"
started=()
TSAN_OPTIONS="$tsan_options" build-tsan/tests/test_net --gtest_filter=NetEndToEnd.* \
  --gtest_brief=1 > "$tsan_work/two-process.log" 2>&1 &
started+=("two-process" $!)
for (( i = 0; i < tsan_shards; i++ )); do
  GTEST_TOTAL_SHARDS=$tsan_shards GTEST_SHARD_INDEX=$i \
    TSAN_OPTIONS="$tsan_options" build-tsan/tests/test_net \
    --gtest_filter=-NetEndToEnd.*:NetE2EChild.* --gtest_brief=1 > "$tsan_work/shard$i.log" 2>&1 &
  started+=("shard$i" $!)
done
tsan_failed=0
wait_each "$tsan_work" 0 "${started[@]}" || tsan_failed=1
rm -rf "$tsan_work"
[ "$tsan_failed" = 0 ] || exit 1
echo "    every network test ran clean in $tsan_shards shards and the two-process games"

if [ "$have_fuzzers" = 1 ]; then
  step "waiting for the fuzzer build"
  wait "$fuzz_build" || fail "$fuzz_log" "fuzzer build"
  step "running each fuzzer for 15 s, side by side"
  # Each fuzzer is one single-threaded process: they run together, at most one a
  # core, and each failure is shown with the end of its log.
  fuzz_work=$(mktemp -d)
  started=()
  for f in build-fuzz/tests/fuzz_*; do
    name=$(basename "$f"); name=${name#fuzz_}
    corpus=tests/fuzz/corpus/$name
    mkdir -p "$fuzz_work/$name"
    [ -d "$corpus" ] && cp -r "$corpus"/. "$fuzz_work/$name"/
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 0.2; done
    "$f" -max_total_time=15 -timeout=10 -rss_limit_mb=2048 "$fuzz_work/$name" \
      > "$fuzz_work/$name.log" 2>&1 &
    started+=("$name" $!)
  done
  fuzz_failed=0
  wait_each "$fuzz_work" 40 "${started[@]}" || fuzz_failed=1
  rm -rf "$fuzz_work"
  [ "$fuzz_failed" = 0 ] || exit 1
fi
echo "all tests passed"
