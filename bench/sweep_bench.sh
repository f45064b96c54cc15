#!/usr/bin/env bash
# The CPU share of one velmora-cli watching a sweep of idle cases:
#   bench/sweep_bench.sh BUILD_DIR [CASES] [SECONDS] [OTHER_CLI ...]
# Makes CASES cases (default 200), each with the three sources of the fixture
# run (forces, forceCoeffs, solverInfo, 2000 rows each), starts
# `velmora-cli watch SWEEP --every 5 --summary --out FILE` under /usr/bin/time
# for SECONDS (default 30; the first read included), ends it with SIGINT and
# prints its user and system CPU over the wall time: the share of one core.
# Each OTHER_CLI (another velmora-cli, e.g. an older build) is measured the
# same way on the same sweep afterwards, and its summary compared.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
cases=${2:-200}
seconds=${3:-30}
shift $(($# < 3 ? $# : 3))
fixture=tests/fixtures/postProcessing/airFoil2D
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((c = 0; c < cases; ++c)); do
  d=$work/sweep/$(printf 'case%03d' "$c")
  mkdir -p "$d/system" "$d/postProcessing"
  echo 'application simpleFoam;' >"$d/system/controlDict"
  cp -r "$fixture/forces" "$fixture/forceCoeffs" "$fixture/solverInfo" "$d/postProcessing/"
done
# The files written back before any program reads them: while the system
# still writes them out, the first program measured took up to twice the CPU
# of the next one on the same files.
sync -f "$work/sweep"

measure() {
  local cli=$1 out=$2
  /usr/bin/time -f '%U %S %e %M' -o "$work/time" \
    "$cli" watch "$work/sweep" --every 5 --summary --out "$out" &
  local pid=$! start=$EPOCHREALTIME child=
  while [ -z "$child" ]; do child=$(ps -o pid= --ppid "$pid" | tr -d ' '); done
  # The CPU of the first read: utime + stime (clock ticks) once the first
  # summary has been written.
  while [ ! -s "$out" ]; do sleep 0.05; done
  local stat
  read -r -a stat <"/proc/$child/stat"
  local first_cpu first_wall left
  first_cpu=$(echo "scale=2; (${stat[13]} + ${stat[14]}) / $(getconf CLK_TCK)" | bc -l)
  first_wall=$(echo "$EPOCHREALTIME - $start" | bc -l)
  left=$(echo "$seconds - $first_wall" | bc -l)
  if (($(echo "$left > 0" | bc -l))); then sleep "$left"; fi
  # SIGINT to the program itself (the child of time), by its id.
  kill -INT "$child"
  wait "$pid" || true
  local user sys wall peak
  read -r user sys wall peak <"$work/time"
  echo "$cli"
  echo "  cases $cases x 3 sources, $seconds s at --every 5: user ${user} s, system ${sys} s, wall ${wall} s, peak $((peak / 1024)) MB"
  echo "  summary lines: $(wc -l <"$out")"
  echo "  first read: ${first_cpu} s CPU in $(printf %.1f "$first_wall") s wall; the looks after it: $(echo "$user + $sys - $first_cpu" | bc -l) s CPU in $(echo "$wall - $first_wall" | bc -l | xargs printf %.1f) s wall"
  echo "  CPU share of one core: $(echo "scale=4; 100 * ($user + $sys) / $wall" | bc -l) %"
  echo "  load average: $(cut -d' ' -f1-3 /proc/loadavg)"
}

measure "$build/velmora-cli" "$work/summary0.txt"
n=0
for other in "$@"; do
  n=$((n + 1))
  measure "$other" "$work/summary$n.txt"
  if cmp -s "$work/summary0.txt" "$work/summary$n.txt"; then
    echo "  summary: the same as the first program's"
  else
    echo "  summary: DIFFERS from the first program's"
  fi
done
