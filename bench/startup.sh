#!/bin/sh
# The start-up of one spelling as a whole process, against a hello world in C linked to the C
# library alone (bench/hello.c), built with the same flags: with the shipped words, whose index the
# build made, and with a list of one's own, whose index is made on the first run and kept in the
# cache; the C++ hello world (bench/hello.cpp) beside them for what the C++ library's start costs.
# Each round is one hyperfine run of all four, one after the other; the figures are the median
# over the rounds of each command's median, and of its ratio to the C hello world's in that round.
# On a busy machine, give it a core of its own: taskset -c 3 bench/startup.sh build.
#
#   bench/startup.sh [BUILD_DIR] [RUNS] [ROUNDS]      (build, 200, 15; needs hyperfine, python3)
set -eu
build=${1:-build}
runs=${2:-200}
rounds=${3:-15}
program=$build/app/keypadspell
for tool in hyperfine python3; do
  command -v $tool >/dev/null || { echo "startup.sh: $tool is not installed (apt-get install $tool)" >&2; exit 1; }
done
[ -x "$program" ] && [ -x "$build/bench/hello_c" ] && [ -x "$build/bench/hello" ] ||
  { echo "startup.sh: build $build first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The programs and the word lists as installed, copied: a file as the linker or the word lists'
# maker wrote it starts measurably slower from the page cache than the same bytes copied (the
# program by a tenth of a C hello world, the index it maps by as much again).
mkdir -p "$work/bin" "$work/share"
for exe in "$program" "$build/bench/hello_c" "$build/bench/hello"; do cp "$exe" "$work/bin/"; done
cp -r "$build/share/keypadspell" "$work/share/keypadspell"
# A list of one's own: the shipped words, under another name, so that its index goes to the cache.
cp "$build/share/keypadspell/words" "$work/words.txt"
export XDG_CACHE_HOME="$work/cache"
"$work/bin/keypadspell" --spell=4247288 --dictionary="$work/words.txt" >/dev/null  # makes the cached index

round=1
while [ $round -le "$rounds" ]; do
  hyperfine -N --warmup 20 --runs "$runs" --export-json "$work/round$round.json" \
    "$work/bin/hello_c" "$work/bin/hello" "$work/bin/keypadspell --spell=4247288" \
    "$work/bin/keypadspell --spell=4247288 --dictionary=$work/words.txt" >/dev/null 2>&1
  round=$((round + 1))
done
python3 - "$work" "$rounds" <<'EOF'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
medians, ratios = {}, {}
for r in range(1, rounds + 1):
    results = json.load(open(f"{work}/round{r}.json"))["results"]
    base = statistics.median(results[0]["times"])
    for result in results:
        m = statistics.median(result["times"])
        medians.setdefault(result["command"], []).append(m)
        ratios.setdefault(result["command"], []).append(m / base)
print(f"{rounds} rounds; median of the rounds' medians, and of their ratio to the C hello world")
for command, times in medians.items():
    r = ratios[command]
    print(f"{statistics.median(times) * 1e3:7.3f} ms  {statistics.median(r):5.2f}x"
          f"  ({min(r):.2f}x to {max(r):.2f}x)  {command.replace(work, '$work')}")
EOF
