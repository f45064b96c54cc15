#!/usr/bin/env bash
# Whole-process benchmark of velmora-cli histogram on a generated OpenFOAM case
# of 10 million cells with 1 million wall faces, ASCII and binary: the run
# against one `cat` of the files it needs (faces, points, yPlus) to /dev/null,
# and its peak memory against a case of the same cells with a quarter of the
# wall faces (memory follows the wall faces, not the mesh).
# Usage: bench/foamcase_bench.sh [BUILD_DIR] [PAIRS]   (a Release build; 7 pairs)
# Cases are generated into ${TMPDIR:-/tmp} (about 3 GB) and removed at the end.
set -euo pipefail
build=${1:-build}
runs=${2:-7}
tmp=${TMPDIR:-/tmp}
here=$(cd "$(dirname "$0")" && pwd)
cli=$build/velmora-cli
gen=$build/bench/tool_foamcase_gen
for t in "$cli" "$gen"; do
  [ -x "$t" ] || { echo "missing $t: build velmora-cli tool_foamcase_gen" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (package time)" >&2; exit 2; }

. "$here/timing.sh"

cases=()
cleanup() { rm -rf "${cases[@]}"; }
trap cleanup EXIT

poi=(--poi 0.1 1 8 20 30 300)
for format in ascii binary; do
  # 1000 x 1000 x 10 cells: 1 M wall faces; 500 x 500 x 40: the same cells, 250 k.
  for shape in "1000 1000 10" "500 500 40"; do
    c=$tmp/velmora_foamcase_${format}_${shape// /x}
    cases+=("$c")
    # shellcheck disable=SC2086
    "$gen" "$c" $shape "$format"
    needed=("$c/constant/polyMesh/faces" "$c/constant/polyMesh/points" "$c/1/yPlus")
    cat "${needed[@]}" >/dev/null # warm page cache
    size=$(du -cm "${needed[@]}" | tail -1 | cut -f1)
    # Pairs (cat, histogram) in turn, so a drift of the machine's speed moves
    # both; the ratios are taken pair by pair. The load average says how busy
    # the machine was (other processes inflate cat's kernel copy most).
    hw=(); hc=(); kw=(); kc=(); rw=(); rc=()
    load=$(cut -d' ' -f1 /proc/loadavg)
    for ((i = 0; i < runs; i++)); do
      read -r w1 c1 < <(wall_cpu cat "${needed[@]}")
      read -r w2 c2 < <(wall_cpu "$cli" histogram "$c" "${poi[@]}")
      kw+=("$w1"); kc+=("$c1"); hw+=("$w2"); hc+=("$c2")
      rw+=("$(ratio "$w2" "$w1")"); rc+=("$(ratio "$c2" "$c1")")
    done
    mem=$(peak_kib "$cli" histogram "$c" "${poi[@]}")
    echo "== $format, cells $shape, needed files $size MB, medians of $runs pairs," \
      "load average $load .. $(cut -d' ' -f1 /proc/loadavg)"
    echo "   histogram wall $(median "${hw[@]}")s cpu $(median "${hc[@]}")s" \
      "  cat wall $(median "${kw[@]}")s cpu $(median "${kc[@]}")s   peak ${mem} KiB"
    echo "   histogram/cat: wall $(median "${rw[@]}")   cpu $(median "${rc[@]}")"
    "$cli" histogram "$c" "${poi[@]}" | grep -E '^(RowsT|ypAveLab)='
    rm -rf "$c"
  done
done
