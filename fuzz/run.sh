#!/usr/bin/env bash
# Runs every fuzz target (or the ones named) for SECONDS each, one after the
# other, with the address and undefined-behaviour sanitizers, and prints the
# executions, the coverage and the crashes of each.
# Usage: fuzz/run.sh SECONDS [target ...]     (targets: yplus resultfile ...)
# New inputs go to build-fuzz/corpus/<target>/ (the corpus in git is only read);
# crashes to build-fuzz/crashes/<target>/. Runs under nice: the machine is shared.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh SECONDS [target ...]}
shift
fuzz/build.sh
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp | sed 's/^fuzz_//')"); done
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
# Scratch files of the readers on a memory file system where there is one.
[ -d /dev/shm ] && export TMPDIR=${TMPDIR:-/dev/shm}
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
printf '%-12s %12s %8s %8s %8s\n' target executions cov ft crashes
for t in "${targets[@]}"; do
  work=build-fuzz/corpus/$t
  crashes=build-fuzz/crashes/$t
  mkdir -p "$work" "$crashes"
  log=build-fuzz/fuzz-$t.log
  stamp=build-fuzz/fuzz-$t.start
  touch "$stamp"
  nice -n 19 build-fuzz/fuzz/fuzz_"$t" "$work" fuzz/corpus/"$t" \
    -dict=fuzz/dict/"$t".dict -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$crashes"/ -print_final_stats=1 >"$log" 2>&1 || true
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo 0)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo 0)
  found=$(find "$crashes" -type f -newer "$stamp" | wc -l) # this run's crashes only
  printf '%-12s %12s %8s %8s %8s\n' "$t" "${execs:-0}" "${cov:-0}" "${ft:-0}" "$found"
done
