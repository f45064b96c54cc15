# Timing helpers shared by the whole-process benchmark scripts (sourced).

# Wall time in seconds of one run of a command (output discarded).
wall() {
  local s e
  s=$EPOCHREALTIME
  "$@" >/dev/null
  e=$EPOCHREALTIME
  echo "$e - $s" | bc -l
}
# Wall and CPU (user + system) seconds of one run of a command, as "WALL CPU"
# (output discarded); the shell's `times` gives the child's CPU to the millisecond.
wall_cpu() {
  local s e t
  s=$EPOCHREALTIME
  t=$( ("$@" >/dev/null; times) | tail -1)
  e=$EPOCHREALTIME
  echo "$t" | awk -v w="$(echo "$e - $s" | bc -l)" '{
    for (i = 1; i <= 2; i++) { split($i, a, "m"); sub("s", "", a[2]); c += a[1] * 60 + a[2] }
    printf "%.3f %.3f\n", w, c }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
# Peak resident memory of a command in KiB.
peak_kib() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }
ratio() { echo "scale=2; $1 / $2" | bc -l; }
# Generates a forces export of ROWS rows into FILE with GEN (tool_resultfile_gen),
# reads it once into the page cache and says its size and the load.
forces_file() {
  local gen=$1 rows=$2 f=$3
  "$gen" force "$rows" "$f"
  cat "$f" >/dev/null
  echo "file: $rows rows x 19 columns, $(( $(stat -c %s "$f") / 1048576 )) MiB; load: $(cut -d' ' -f1-3 /proc/loadavg)"
}
