# Sourced by the benchmark scripts; needs $repeat.

# Writes "SECONDS PEAK_KB" of a command into $1: the best time and the largest peak of
# $repeat runs, each after `before` (a shell function, or true) has run.
measure() { best_of wall_seconds "$@"; }
# As measure(), but the seconds are those the command prints itself ("seconds S"), where its
# setting up must not count.
measure_reported() { best_of reported_seconds "$@"; }

# best_of TIMING OUT BEFORE COMMAND...: as measure(), where TIMING (a function) runs the
# command once, writes its peak into its first argument and prints its seconds.
best_of() {
  start_measure "$2"
  i=0
  while [ "$i" -lt "$repeat" ]; do
    once "$@"
    i=$((i + 1))
  done
  finish_measure "$2"
}

# once TIMING OUT BEFORE COMMAND...: one run of best_of, its best time and largest peak so far
# kept beside OUT, so that the runs of two commands can take turns (A B A B ...): a machine
# whose speed drifts then moves both alike. start_measure OUT forgets an earlier call's;
# finish_measure OUT writes them into OUT.
once() {
  timing=$1; out=$2; before=$3; shift 3
  best_so_far "$out"
  $before
  s=$($timing "$out.kb" "$@")
  kb=$(tail -n 1 "$out.kb")
  if [ -n "$s" ] && { [ "$best" = - ] || awk -v a="$s" -v b="$best" 'BEGIN { exit !(a < b) }'; }; then
    best=$s
  fi
  if [ "$kb" -gt "$peak" ]; then peak=$kb; fi
  echo "$best $peak" > "$out.best"
}

start_measure() { rm -f "$1.best"; }

finish_measure() {
  best_so_far "$1"
  [ "$best" = - ] && best=0
  awk -v s="$best" -v kb="$peak" 'BEGIN { printf "%.3f %d\n", s, kb }' > "$1"
  rm -f "$1.best"
}

# Sets best and peak to what once kept beside OUT; best is - before the first run.
best_so_far() {
  best=-; peak=0
  if [ -f "$1.best" ]; then read -r best peak < "$1.best"; fi
}

# The whole command, from outside.
wall_seconds() {
  peak_file=$1; shift
  start=$(date +%s%N)
  /usr/bin/time -q -f '%M' -o "$peak_file" "$@" > /dev/null 2>&1 || true
  end=$(date +%s%N)
  awk -v ns="$((end - start))" 'BEGIN { printf "%.9f\n", ns / 1e9 }'
}

reported_seconds() {
  peak_file=$1; shift
  /usr/bin/time -q -f '%M' -o "$peak_file" "$@" 2> /dev/null | sed -n 's/.*seconds \([0-9.]*\).*/\1/p'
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
