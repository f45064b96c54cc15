#!/usr/bin/env bash
# The window against velmora-cli analyze on the same generated forces export of
# 1 million rows x 19 columns (windows 50 / 500, ranges 1 2 4 8 16 %):
# tool_windowlook puts the file into the monitored folder of the real program
# (offscreen) and times one look of the monitoring cycle until the results
# text is there and the first series is painted, with the longest stall of the
# event loop meanwhile (a 5 ms timer), the most CPU the user-interface thread
# used between two of its ticks, one replot, and an APPLY of a changed moving
# average (click to plot painted, with the longest stall); analyze is timed as a whole
# process. The two run in turn (analyze, window, analyze, ...), so a drift
# of the shared machine touches both; reports the medians, the ratio of the
# look to analyze plus one replot, and the longest stall of all runs.
# Usage: bench/window_bench.sh [BUILD_DIR] [RUNS] [ROWS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
rows=${3:-1000000}
tmp=${TMPDIR:-/tmp}
here=$(cd "$(dirname "$0")" && pwd)
cli=$build/velmora-cli
look=$build/bench/tool_windowlook
gen=$build/bench/tool_resultfile_gen
for t in "$cli" "$look" "$gen"; do
  [ -x "$t" ] || { echo "missing $t: build velmora-cli tool_windowlook tool_resultfile_gen" >&2; exit 2; }
done

. "$here/timing.sh"

f=$tmp/velmora_window_bench_$$.csv
trap 'rm -f "$f"' EXIT
forces_file "$gen" "$rows" "$f"
params=(--ma 50 --orsi 500 --pct 1 2 4 8 16)
"$cli" analyze "$f" "${params[@]}" >/dev/null # warm-up

a=() l=() k=() s=() b=() c=() r=() p=() pk=() ps=()
for ((i = 0; i < runs; i++)); do
  a+=("$(wall "$cli" analyze "$f" "${params[@]}")")
  line=$("$look" "$f" 1 apply)
  echo "window: $line"
  for kv in $line; do
    v=$(echo "${kv#*=}/1000" | bc -l)
    case $kv in
      look_ms=*) l+=("$v") ;;
      kept_ms=*) k+=("$v") ;;
      stall_ms=*) s+=("$v") ;;
      busy_ms=*) b+=("$v") ;;
      ui_cpu_ms=*) c+=("$v") ;;
      replot_ms=*) r+=("$v") ;;
      apply_ms=*) p+=("$v") ;;
      apply_kept_ms=*) pk+=("$v") ;;
      apply_stall_ms=*) ps+=("$v") ;;
    esac
  done
done
ta=$(median "${a[@]}")
tl=$(median "${l[@]}")
tr=$(median "${r[@]}")
tc=$(median "${c[@]}")
worst=$(printf '%s\n' "${s[@]}" | sort -g | tail -1)
busiest=$(printf '%s\n' "${b[@]}" | sort -g | tail -1)
printf 'analyze            %8.3f s (median of %d)\n' "$ta" "$runs"
printf 'window look        %8.3f s (median; target 1.5 s)\n' "$tl"
printf 'windows kept       %8.3f s (median, look to every series complete)\n' "$(median "${k[@]}")"
printf 'replot             %8.3f s (median)\n' "$tr"
printf 'UI thread CPU      %8.3f s (median, look to paint)\n' "$tc"
printf 'longest stall      %8.3f s (of all runs; target 0.050 s)\n' "$worst"
printf 'longest UI slice   %8.3f s (CPU between two ticks, of all runs)\n' "$busiest"
printf 'APPLY              %8.3f s (median, click to plot painted)\n' "$(median "${p[@]}")"
printf 'APPLY, windows kept %7.3f s (median, click to every series complete)\n' "$(median "${pk[@]}")"
printf 'APPLY stall        %8.3f s (longest of all runs; target 0.050 s)\n' \
  "$(printf '%s\n' "${ps[@]}" | sort -g | tail -1)"
echo "look / (analyze + replot): $(ratio "$tl" "$(echo "$ta + $tr" | bc -l)") (target 1.3)"
