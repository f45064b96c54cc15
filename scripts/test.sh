#!/usr/bin/env bash
# Installs what is missing, checks the formatting of the sources, builds Velmora
# with warnings as errors and runs every test; then runs the tests that use two
# threads once more under ThreadSanitizer, and builds the tests again with the
# address (leaks included) and undefined-behaviour sanitizers and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

# First, so that a formatting slip or an include against the folder order fails in seconds.
scripts/format-check.sh
scripts/folder-order-check.sh

scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON
(cd build && ctest --output-on-failure -j "$jobs")
fuzz/replay.sh # every fuzz target once over its corpus and the regression inputs (clang)

# Only the tests of the two-thread ingestion and analysis, the hand-over of the
# data set shown with the windows that follow it, the monitoring cycle, and the
# code they test. The cycle's tests start velmora-cli (a fork and exec of a
# process that has threads), which ThreadSanitizer refuses unless told.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON \
      -DVELMORA_TSAN=ON -DVELMORA_BENCH=OFF >/dev/null
cmake --build build-tsan --target velmora_threaded_tests
(cd build-tsan &&
 TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$PWD/../scripts/tsan.supp \
   ctest --output-on-failure -j "$jobs")

scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DVELMORA_WERROR=ON -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF
# A leak of our own code fails its test; what the libraries below Qt keep until
# exit is listed in the suppressions.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs")
