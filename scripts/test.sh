#!/usr/bin/env bash
# Installs what is missing, checks the formatting of the sources, builds Velmora with warnings as errors and runs every
# test; then builds the tests again with address and undefined-behaviour
# sanitizers and runs them once more.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

# First, so that a formatting slip fails in seconds.
scripts/format-check.sh

scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON
(cd build && ctest --output-on-failure -j "$jobs")

scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DVELMORA_WERROR=ON -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs")
