#!/usr/bin/env bash
# A soak of a followed case: for SECONDS (default 300) the function-object
# files and solver logs of a case are appended to, cut short, replaced,
# deleted and put back, and restart folders and logs come and go, while the
# window (offscreen, tests/monitor/tst_followsoak) and `velmora-cli watch`
# follow it. Then the case is left as it is: the window's text of each source
# and watch's --out file must equal a fresh `velmora-cli analyze` of the case,
# and neither may crash or report a sanitizer's error.
#   scripts/soak-follow.sh BUILD_DIR [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/soak-follow.sh BUILD_DIR [SECONDS]}
seconds=${2:-300}
cli=$build/velmora-cli
window=$build/tst_followsoak
for t in "$cli" "$window"; do
  [ -x "$t" ] || { echo "missing $t: build velmora-cli tst_followsoak" >&2; exit 2; }
done

tmp=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$tmp"' EXIT
fx=tests/fixtures/postProcessing/airFoil2D
case=$tmp/case
coeffs=$fx/forceCoeffs/0/coefficient.dat
forces=$fx/forces/0/force.dat
log=$tmp/log.full
gunzip -c $fx/log.simpleFoam.gz >"$log"
logHead=$(grep -n -m1 '^Time = 1$' "$log" | cut -d: -f1)
logLines=$(wc -l <"$log")
mkdir -p "$case/system"
echo "application simpleFoam;" >"$case/system/controlDict"

# The header and data rows [from, to] of a .dat file (times 1..2000).
rows() { awk -v a="$2" -v b="$3" '/^#/ { if (!d) print; next } { d = 1; if ($1 >= a && $1 <= b) print }' "$1"; }
# The log's lines before its first step and its lines [from, to] after them.
logPart() { head -n $((logHead - 1)) "$log"; sed -n "$((logHead + $1)),$((logHead + $2))p" "$log"; }

fo() { echo "$case/postProcessing/$1/0/$2"; }
put() { mkdir -p "$(dirname "$2")"; rows "$1" 1 "$3" >"$2"; }
put "$coeffs" "$(fo forceCoeffs coefficient.dat)" 600
put "$forces" "$(fo forces force.dat)" 600
logPart 0 $((logLines / 4)) >"$case/log.simpleFoam"

status=0
sanitizerLog=$tmp/sanitizer
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}:log_path=$sanitizerLog
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1}:log_path=$sanitizerLog
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}:log_path=$sanitizerLog
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
# The window's test function runs for the whole soak and its check after it.
export QTEST_FUNCTION_TIMEOUT=$(((seconds + 300) * 1000))
VELMORA_SOAK_CASE=$case VELMORA_SOAK_DONE=$tmp/done "$window" >"$tmp/window.out" 2>&1 &
windowPid=$!
"$cli" watch "$case" --every 0.3 --out "$tmp/watch.txt" >"$tmp/watch.out" 2>"$tmp/watch.err" &
watchPid=$!

# One change of the case, picked by $1.
change() {
  local f
  case $1 in
  0) f=$(fo forceCoeffs coefficient.dat); [ -f "$f" ] && rows "$coeffs" $(($(grep -vc '^#' "$f") + 1)) $(($(grep -vc '^#' "$f") + RANDOM % 40 + 1)) | grep -v '^#' >>"$f" || true ;;
  1) f=$(fo forces force.dat); [ -f "$f" ] && rows "$forces" $(($(grep -vc '^#' "$f") + 1)) $(($(grep -vc '^#' "$f") + RANDOM % 40 + 1)) | grep -v '^#' >>"$f" || true ;;
  2) f=$(fo forceCoeffs coefficient.dat); put "$coeffs" "$f.new" $((RANDOM % 1500 + 1)); mv "$f.new" "$f" ;;   # replaced
  3) f=$(fo forces force.dat); [ -f "$f" ] && truncate -s $(($(stat -c %s "$f") * (RANDOM % 90 + 10) / 100)) "$f" || true ;; # cut short
  4) f=$(fo forces force.dat); rm -f "$f"; sleep 0.$((RANDOM % 9)); put "$forces" "$f" $((RANDOM % 1500 + 1)) ;; # deleted, restored
  5) mkdir -p "$case/postProcessing/forceCoeffs/900"; rows "$coeffs" 900 $((900 + RANDOM % 300)) >"$case/postProcessing/forceCoeffs/900/coefficient.dat" ;; # a restart folder
  6) rm -rf "$case/postProcessing/forceCoeffs/900" ;;
  7) sed -n "$((logHead + RANDOM % (logLines / 2))),$((logHead + RANDOM % (logLines / 2) + 400))p" "$log" >>"$case/log.simpleFoam" ;; # log grows
  8) logPart 0 $((RANDOM % (logLines / 2) + 100)) >"$case/log.simpleFoam.tmp"; mv "$case/log.simpleFoam.tmp" "$case/log.simpleFoam" ;; # log replaced
  9) truncate -s $(($(stat -c %s "$case/log.simpleFoam") / 2)) "$case/log.simpleFoam" ;; # log cut short
  10) logPart 0 $((RANDOM % 3000 + 50)) >"$case/log.aaaFoam" ;; # a restart's log, sorting first
  11) rm -f "$case/log.aaaFoam" ;;
  12) printf 'garbage\x00\x01 not a header\n' >"$(fo forceCoeffs coefficient.dat)" ;; # broken for a while
  esac
}

end=$((SECONDS + seconds))
n=0
while [ $SECONDS -lt $end ]; do
  change $((RANDOM % 13))
  n=$((n + 1))
  sleep 0.0$((RANDOM % 10))
  kill -0 $windowPid 2>/dev/null || { echo "the window ended during the soak" >&2; status=1; break; }
  kill -0 $watchPid 2>/dev/null || { echo "watch ended during the soak" >&2; status=1; break; }
done
# A last state that every source can be read in.
put "$coeffs" "$(fo forceCoeffs coefficient.dat)" 1200
f=$(fo forces force.dat); [ -f "$f" ] || put "$forces" "$f" 800
echo "$n changes in $seconds s"
touch "$tmp/done"

wait $windowPid || { echo "the window's check failed:" >&2; cat "$tmp/window.out" >&2; status=1; }
grep -h "followed for\|status line" "$tmp/window.out" || true
undated() { sed -E 's/ dated: .* containing / dated: - containing /' "$1"; }
fresh=$tmp/analyze.txt
agreed=0
for _ in $(seq 1 60); do
  "$cli" analyze "$case" >"$fresh" 2>/dev/null || true
  # The date is that of the newest file when the text was made: a touch that
  # added no row leaves it as it was.
  if cmp -s <(undated "$fresh") <(undated "$tmp/watch.txt"); then agreed=1; break; fi
  sleep 1
done
kill -0 $watchPid 2>/dev/null || { echo "watch ended" >&2; status=1; }
kill -TERM $watchPid 2>/dev/null || true
wait $watchPid || { echo "watch failed" >&2; status=1; }
if [ $agreed = 0 ]; then
  echo "watch's last texts differ from a fresh analyze:" >&2
  diff <(undated "$fresh") <(undated "$tmp/watch.txt") | head -40 >&2 || true
  status=1
fi
if ls "$sanitizerLog".* >/dev/null 2>&1; then
  echo "sanitizer reports:" >&2
  cat "$sanitizerLog".* >&2
  status=1
fi
echo "watch said $(wc -l <"$tmp/watch.err") lines; its last ones:"
tail -n 5 "$tmp/watch.err"
[ $status = 0 ] && echo "soak passed" || echo "soak FAILED" >&2
exit $status
