#!/bin/sh
# The start-up of one spelling as a whole process, against a hello world built the same way
# (bench/hello.cpp): with the shipped words, whose index the build made, and with a list of one's
# own, whose index is made on the first run and kept in the cache.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]      (build, 500; needs hyperfine)
set -eu
build=${1:-build}
runs=${2:-500}
program=$build/app/keypadspell
for tool in hyperfine; do
  command -v $tool >/dev/null || { echo "startup.sh: $tool is not installed (apt-get install $tool)" >&2; exit 1; }
done
[ -x "$program" ] && [ -x "$build/bench/hello" ] || { echo "startup.sh: build $build first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A list of one's own: the shipped words, under another name, so that its index goes to the cache.
cp "$build/share/keypadspell/words" "$work/words.txt"
export XDG_CACHE_HOME="$work/cache"
"$program" --spell=4247288 --dictionary="$work/words.txt" >/dev/null  # makes the cached index

hyperfine -N --warmup 30 --runs "$runs" "$build/bench/hello" \
  "$program --spell=4247288" \
  "$program --spell=4247288 --dictionary=$work/words.txt"
