#!/usr/bin/env bash
# Whole-process benchmark of velmora-cli plot against velmora-cli analyze of
# the same generated forces file of 1 million rows x 19 columns (windows
# 50 / 500, ranges 1 2 4 8 16 %): plot reads and analyses the file as analyze
# does, then shows it in the results window offscreen, draws the first series
# and writes the PNG. The two run in turn (analyze, plot, analyze, ...), so a
# drift of the shared machine touches both; reports the medians and the ratio.
# Usage: bench/plot_bench.sh [BUILD_DIR] [RUNS] [ROWS]   (a Release build)
set -euo pipefail
build=${1:-build}
runs=${2:-5}
rows=${3:-1000000}
tmp=${TMPDIR:-/tmp}
here=$(cd "$(dirname "$0")" && pwd)
cli=$build/velmora-cli
gen=$build/bench/tool_resultfile_gen
for t in "$cli" "$build/velmora-plot" "$gen"; do
  [ -x "$t" ] || { echo "missing $t: build velmora-cli velmora-plot tool_resultfile_gen" >&2; exit 2; }
done

. "$here/timing.sh"

f=$tmp/velmora_plot_bench_$$.csv
png=$tmp/velmora_plot_bench_$$.png
trap 'rm -f "$f" "$png"' EXIT
forces_file "$gen" "$rows" "$f"
params=(--ma 50 --orsi 500 --pct 1 2 4 8 16)
"$cli" plot "$f" --png "$png" "${params[@]}" >/dev/null # warm-up

a=() p=()
for ((i = 0; i < runs; i++)); do
  a+=("$(wall "$cli" analyze "$f" "${params[@]}")")
  p+=("$(wall "$cli" plot "$f" --png "$png" "${params[@]}")")
done
ta=$(median "${a[@]}")
tp=$(median "${p[@]}")
printf 'analyze %8.3f s (median of %d)\n' "$ta" "$runs"
printf 'plot    %8.3f s (median of %d)\n' "$tp" "$runs"
echo "plot / analyze: $(ratio "$tp" "$ta")"
