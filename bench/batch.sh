#!/bin/sh
# The program's batches as whole processes: against the plain search, and on every core against
# one thread. The numbers are random, the same each time (a generator of its own, fixed seeds).
#
#   bench/batch.sh [BUILD_DIR] [plain|jobs|all] [ROUNDS]      (build, all, 3)
#
# plain: 20,000 numbers of 3, 5, 7, 10 and 15 digits, `--spell=- --jobs=1` beside
#   bench_plain_batch (the plain search of every split, bench/plain_speller.hpp, as a program of
#   its own that reads the index, puts its words in a hash map and writes the same text), the two
#   outputs compared byte for byte; the least of ROUNDS runs of each, and how many times as long
#   the plain search takes. The plain search spells a 15-digit number in a tenth of a second or
#   more: PLAIN_15=N gives it the first N of them only (all 20,000 by default, an hour) and
#   counts its time for all at that rate, its start-up once.
# jobs: 300,000 ten-digit numbers with --jobs=1 and on every core (JOBS, one a processor), ROUNDS
#   times in turns, the outputs compared; elapsed time and peak resident memory of each, and one
#   --spell beside them.
set -eu
build=${1:-build}
what=${2:-all}
rounds=${3:-3}
program=$build/app/keypadspell
plain=$build/bench/bench_plain_batch
jobs=${JOBS:-$(nproc)}
[ -x "$program" ] && [ -x "$plain" ] || { echo "batch.sh: build $build first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# COUNT numbers of DIGITS digits: a linear congruential generator exact in the doubles of any awk.
numbers() {
  awk -v count="$1" -v digits="$2" -v seed="$3" 'BEGIN {
    x = seed;
    for (i = 0; i < count; i++) {
      line = "";
      for (d = 0; d < digits; d++) { x = (x * 69069 + 1) % 4294967296; line = line int(x / 65536) % 10 }
      print line
    }
  }'
}

# The least elapsed seconds, user seconds and peak KB of ROUNDS runs of a command with INPUT on
# its standard input (its output in $work/out), as "elapsed user KB".
#   timed INPUT COMMAND...
timed() {
  input=$1
  shift
  for round in $(seq "$rounds"); do
    start=$(date +%s%N)
    # Status 1: some number has no spelling, which random numbers always hold.
    /usr/bin/time -f "%U %M" -o "$work/time" "$@" <"$input" >"$work/out" 2>"$work/err" ||
      [ $? -eq 1 ]
    end=$(date +%s%N)
    grep -v -e 'no spelling' "$work/err" >&2 || true
    echo "$start $end $(grep -v '^Command' "$work/time")" | awk '{ printf "%.4f %s %s\n", ($2 - $1) / 1e9, $3, $4 }'
  done | sort -n | head -1
}

if [ "$what" = plain ] || [ "$what" = all ]; then
  echo "20,000 numbers a length, one thread: seconds (elapsed, user) and peak KB"
  for digits in 3 5 7 10 15; do
    numbers 20000 "$digits" $((20240 + digits)) >"$work/numbers"
    ours=$(timed "$work/numbers" "$program" --spell=- --jobs=1)
    mv "$work/out" "$work/ours"
    count=20000
    if [ "$digits" -eq 15 ] && [ -n "${PLAIN_15:-}" ]; then count=$PLAIN_15; fi
    head -n "$count" "$work/numbers" >"$work/some"
    theirs=$(timed "$work/some" "$plain")
    # The same lines, for the numbers both spelled.
    head -n "$(wc -l <"$work/out")" "$work/ours" | cmp -s - "$work/out" ||
      echo "  $digits digits: THE OUTPUTS DIFFER" >&2
    if [ "$count" -ne 20000 ]; then
      # Its start-up once, the rest at the rate of the numbers it spelled.
      start=$(timed /dev/null "$plain")
      theirs=$(echo "$theirs $start $count" | awk '{ printf "%.2f %.2f %d", $4 + ($1 - $4) * 20000 / $7, $5 + ($2 - $5) * 20000 / $7, $3 }')
    fi
    echo "$digits $ours $theirs" | awk '{ printf "  %2d digits: ours %6.3f s (%.2f user, %d KB), plain %8.3f s (%.2f user, %d KB): %.1f times ours\n", $1, $2, $3, $4, $5, $6, $7, $5 / ($2 > 0 ? $2 : 0.005) }'
    [ "$count" -eq 20000 ] || echo "     (the plain search spelled $count of them; its time counted for all)"
  done
fi

if [ "$what" = jobs ] || [ "$what" = all ]; then
  numbers 300000 10 20240 >"$work/numbers"
  echo "300,000 ten-digit numbers: seconds (elapsed, user) and peak KB"
  one=$(timed "$work/numbers" "$program" --spell=- --jobs=1)
  mv "$work/out" "$work/one"
  all=$(timed "$work/numbers" "$program" --spell=- --jobs="$jobs")
  cmp -s "$work/one" "$work/out" && same="the same output" || same="OUTPUTS DIFFER"
  single=$(timed /dev/null "$program" --spell=18003569377)
  echo "$one $all $single" | awk -v jobs="$jobs" -v same="$same" '{
    printf "  --jobs=1:   %6.3f s (%.2f user), %d KB\n", $1, $2, $3
    printf "  --jobs=%-3d %6.3f s (%.2f user), %d KB: %.1f times as fast, %s\n", jobs, $4, $5, $6, $1 / ($4 > 0 ? $4 : 0.005), same
    printf "  one --spell: %d KB\n", $9
  }'
fi
