# Sourced by the benchmark scripts; needs $repeat.

# Writes "SECONDS PEAK_KB" of a command into $1: the best time and the largest peak of
# $repeat runs, each after `before` (a shell function, or true) has run.
measure() {
  out=$1; before=$2; shift 2
  best=""; peak=0
  i=0
  while [ "$i" -lt "$repeat" ]; do
    $before
    start=$(date +%s%N)
    /usr/bin/time -q -f '%M' -o "$out.kb" "$@" > /dev/null 2>&1 || true
    end=$(date +%s%N)
    ns=$((end - start))
    kb=$(tail -n 1 "$out.kb")
    if [ -z "$best" ] || [ "$ns" -lt "$best" ]; then best=$ns; fi
    if [ "$kb" -gt "$peak" ]; then peak=$kb; fi
    i=$((i + 1))
  done
  awk -v ns="$best" -v kb="$peak" 'BEGIN { printf "%.3f %d\n", ns / 1e9, kb }' > "$out"
}

# The seconds a measure() wrote.
seconds_of() { read -r s kb < "$1"; echo "$s"; }

row() {
  read -r s kb < "$2"
  printf '%-52s %8s %10s\n' "$1" "$s" "$((kb / 1024))"
}

# A line of ours beside the floor: LABEL OURS_FILE FLOOR_FILE.
ratio_row() {
  awk -v label="$1" -v o="$(seconds_of "$2")" -v f="$(seconds_of "$3")" 'BEGIN {
    printf "%-52s %7.3f %7.3f %6.2f\n", label, o, f, (f > 0 ? o / f : 0) }'
}

# A line of ours beside a peer, as how many times faster ours is: LABEL OURS_FILE PEER_FILE.
faster_row() {
  awk -v label="$1" -v o="$(seconds_of "$2")" -v p="$(seconds_of "$3")" 'BEGIN {
    printf "%-52s %7.3f %7.3f %6.2f\n", label, o, p, (o > 0 ? p / o : 0) }'
}
