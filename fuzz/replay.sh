#!/usr/bin/env bash
# Replays the corpus of every fuzz target and the regression inputs under
# tests/fixtures/fuzz/ once each (no fuzzing): seconds, for CI.
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz/build.sh
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Scratch files of the readers on a memory file system where there is one.
[ -d /dev/shm ] && export TMPDIR=${TMPDIR:-/dev/shm}
for bin in build-fuzz/fuzz/fuzz_*; do
  t=$(basename "$bin" | sed 's/^fuzz_//')
  inputs=(fuzz/corpus/"$t"/*)
  [ -d tests/fixtures/fuzz/"$t" ] && inputs+=(tests/fixtures/fuzz/"$t"/*)
  echo "replay $t: ${#inputs[@]} inputs"
  "$bin" -runs=1 "${inputs[@]}" >build-fuzz/replay-"$t".log 2>&1 ||
    { cat build-fuzz/replay-"$t".log; echo "replay $t FAILED"; exit 1; }
done
echo "replay: every input passed"
