#!/usr/bin/env bash
# Whole-process benchmark of velmora-cli analyze on a generated forces file of
# 1 million rows x 19 columns (windows 50 / 500, ranges 1 2 4 8 16 %), against
# the streaming from_chars parse floor, the same analysis in pandas and the
# plain-rescan program. Reports medians, ratios and the peak memory of
# velmora-cli per data cell.
# Usage: bench/analyze_bench.sh [BUILD_DIR] [RUNS] [ROWS]   (a Release build)
# The file is generated into ${TMPDIR:-/tmp} and removed at the end.
set -euo pipefail
build=${1:-build}
runs=${2:-3}
rows=${3:-1000000}
tmp=${TMPDIR:-/tmp}
here=$(cd "$(dirname "$0")" && pwd)
cli=$build/velmora-cli
floor=$build/bench/tool_resultfile_floor
gen=$build/bench/tool_resultfile_gen
rescan=$build/bench/tool_rescan_analyze
py=/usr/bin/python3
[ -x "$py" ] || py=python3
for t in "$cli" "$floor" "$gen"; do
  [ -x "$t" ] || { echo "missing $t: build velmora-cli tool_resultfile_floor tool_resultfile_gen" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (package time)" >&2; exit 2; }

. "$here/timing.sh"

f=$tmp/velmora_bench_forces_$$.csv
trap 'rm -f "$f"' EXIT
forces_file "$gen" "$rows" "$f"

declare -A t
run_all() {
  local name=$1; shift
  local times=()
  for ((i = 0; i < runs; i++)); do times+=("$(wall "$@")"); done
  t[$name]=$(median "${times[@]}")
  printf '%-10s %8.3f s (median of %d)\n' "$name" "${t[$name]}" "$runs"
}
run_all floor "$floor" "$f"
run_all velmora "$cli" analyze "$f" --ma 50 --orsi 500 --pct 1 2 4 8 16
if [ -x "$rescan" ]; then
  run_all rescan "$rescan" "$f" --ma 50 --orsi 500
fi
if "$py" -c 'import pandas' 2>/dev/null; then
  run_all pandas "$py" "$here/analyze_pandas.py" "$f" --ma 50 --orsi 500
fi

echo "velmora / floor:  $(ratio "${t[velmora]}" "${t[floor]}")"
[ -n "${t[rescan]:-}" ] && echo "rescan / velmora: $(ratio "${t[rescan]}" "${t[velmora]}")"
[ -n "${t[pandas]:-}" ] && echo "pandas / velmora: $(ratio "${t[pandas]}" "${t[velmora]}")"
kib=$(peak_kib "$cli" analyze "$f" --ma 50 --orsi 500 --pct 1 2 4 8 16)
echo "velmora-cli peak memory: $(( kib / 1024 )) MiB = $(echo "scale=1; $kib * 1024 / ($rows * 19)" | bc -l) bytes per data cell"
