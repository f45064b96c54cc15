#!/usr/bin/env bash
# Whole-process benchmark of the residuals of a solver log: a log of about
# SIZE MiB generated in the shape of the real airFoil2D log, read by
# `velmora-cli analyze LOG` (reading and analysis) and by tool_solverlog_read
# (the reader alone, without Qt's start-up), against `wc -l` of the same file
# and the regular-expression reader in Python kept beside this script.
# Reports medians and ratios.
# Usage: bench/solverlog_bench.sh [BUILD_DIR] [RUNS] [SIZE_MIB]   (a Release build)
# The log is generated into ${TMPDIR:-/tmp} and removed at the end.
set -euo pipefail
build=${1:-build}
runs=${2:-3}
size=${3:-100}
tmp=${TMPDIR:-/tmp}
here=$(cd "$(dirname "$0")" && pwd)
cli=$build/velmora-cli
real=$here/../tests/fixtures/postProcessing/airFoil2D/log.simpleFoam.gz
py=/usr/bin/python3
[ -x "$py" ] || py=python3
reader=$build/bench/tool_solverlog_read
for t in "$cli" "$reader"; do
  [ -x "$t" ] || { echo "missing $t: build velmora-cli tool_solverlog_read" >&2; exit 2; }
done

. "$here/timing.sh"

d=$tmp/velmora_bench_log_$$
mkdir -p "$d"
trap 'rm -rf "$d"' EXIT
f=$d/log.simpleFoam
"$py" "$here/solverlog_gen.py" "$real" "$f" "$size"
cat "$f" >/dev/null # warm page cache

declare -A t
run_all() {
  local name=$1; shift
  local times=()
  for ((i = 0; i < runs; i++)); do times+=("$(wall "$@")"); done
  t[$name]=$(median "${times[@]}")
  printf '%-10s %8.3f s (median of %d)\n' "$name" "${t[$name]}" "$runs"
}
run_all wc wc -l "$f"
run_all reader "$reader" "$f"
run_all velmora "$cli" analyze "$f"
run_all python "$py" "$here/solverlog_python.py" "$f"
echo "reader / wc -l:    $(ratio "${t[reader]}" "${t[wc]}")"
echo "velmora / wc -l:   $(ratio "${t[velmora]}" "${t[wc]}")"
echo "python / velmora:  $(ratio "${t[python]}" "${t[velmora]}")"
