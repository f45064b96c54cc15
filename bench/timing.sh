# Timing helpers shared by the whole-process benchmark scripts (sourced).

# Wall time in seconds of one run of a command (output discarded).
wall() {
  local s e
  s=$EPOCHREALTIME
  "$@" >/dev/null
  e=$EPOCHREALTIME
  echo "$e - $s" | bc -l
}
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
# Peak resident memory of a command in KiB.
peak_kib() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }
ratio() { echo "scale=2; $1 / $2" | bc -l; }
