#!/usr/bin/env bash
# Whole-process benchmark of velmora-cli histogram on generated y+ files of 1 and
# 10 million faces, against the one-pass from_chars floor, wc -l and pandas.
# Usage: bench/histogram_bench.sh [BUILD_DIR] [RUNS]   (a Release build)
# Files are generated into ${TMPDIR:-/tmp} and removed at the end.
set -euo pipefail
build=${1:-build}
runs=${2:-5}
tmp=${TMPDIR:-/tmp}
here=$(cd "$(dirname "$0")" && pwd)
cli=$build/velmora-cli
floor=$build/bench/tool_yplus_floor
gen=$build/bench/tool_yplus_gen
py=/usr/bin/python3
[ -x "$py" ] || py=python3
for t in "$cli" "$floor" "$gen"; do
  [ -x "$t" ] || { echo "missing $t: build velmora-cli tool_yplus_floor tool_yplus_gen" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (package time)" >&2; exit 2; }

. "$here/timing.sh"

files=()
cleanup() { rm -f "${files[@]}" "$tmp"/velmora_bench_*_yPlusAve_*.txt; }
trap cleanup EXIT

declare -A peak
# Two threads are only as fast as the second core is free: the load says how free it was.
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
for faces in 1000000 10000000; do
  f=$tmp/velmora_bench_${faces}.csv
  files+=("$f")
  "$gen" "$f" "$faces"
  cat "$f" >/dev/null # warm page cache
  size=$(du -m "$f" | cut -f1)
  echo "== $faces faces, $size MB, median of $runs runs (s)"
  # The tools take turns in every round, so a busy moment of a shared machine
  # weighs on all of them alike.
  c=(); fl=(); w=(); pd=()
  for ((i = 0; i < runs; i++)); do
    c+=("$(wall "$cli" histogram "$f" --poi 0.1 1 8 20 30 300)")
    fl+=("$(wall "$floor" "$f")")
    w+=("$(wall wc -l "$f")")
    pd+=("$(wall "$py" "$here/histogram_pandas.py" "$f")")
  done
  t_cli=$(median "${c[@]}"); t_floor=$(median "${fl[@]}"); t_wc=$(median "${w[@]}"); t_pd=$(median "${pd[@]}")
  printf '  velmora-cli %.3f  floor %.3f  wc -l %.3f  pandas %.3f\n' "$t_cli" "$t_floor" "$t_wc" "$t_pd"
  echo "  cli / floor = $(ratio "$t_cli" "$t_floor")   pandas / cli = $(ratio "$t_pd" "$t_cli")   cli / wc = $(ratio "$t_cli" "$t_wc")"
  peak[$faces]=$(peak_kib "$cli" histogram "$f" --poi 0.1 1 8 20 30 300)
  echo "  velmora-cli peak memory ${peak[$faces]} KiB (floor $(peak_kib "$floor" "$f") KiB)"
  echo "  same figures: cli ypAveLab=$("$cli" histogram "$f" --poi 0.1 1 8 20 30 300 | sed -n 's/^ypAveLab=//p')"
  echo "                floor: $("$floor" "$f")"
  echo "                pandas: $("$py" "$here/histogram_pandas.py" "$f")"
done
echo "== peak memory 10M - 1M: $(( (peak[10000000] - peak[1000000]) )) KiB"
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
