#!/usr/bin/env bash
# Measures the real window under Xvfb: time from start to the first frame, idle CPU over 10
# seconds, key-press-to-new-frame latency and peak memory.
#
# usage: measure_window.sh --program=KEYPADSPELL --tool=WINDOW_TOOL [--work=DIR]
#                          [--keys="Down Up"] [--idle=SECONDS] [-- PROGRAM_OPTION...]
# Run from a build folder, for example:
#   tests/window/measure_window.sh --program=build/app/keypadspell \
#       --tool=build/tests/window/window_tool -- --scale=2
# The keys must each change the picture (at the main menu Down and Up move the light bar).

set -uo pipefail
program= tool= work=/tmp/keypadspell-measure keys="Down Up" idle=10
options=()
while [ $# -gt 0 ]; do
  case "$1" in
    --program=*) program=${1#*=} ;;
    --tool=*) tool=${1#*=} ;;
    --work=*) work=${1#*=} ;;
    --keys=*) keys=${1#*=} ;;
    --idle=*) idle=${1#*=} ;;
    --) shift; options=("$@"); break ;;
    *) echo "measure_window.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
  shift
done
[ -n "$program" ] && [ -n "$tool" ] || { echo "measure_window.sh: --program and --tool are needed" >&2; exit 2; }
rm -rf "$work"; mkdir -p "$work"

xvfb_pid= time_pid=
cleanup() {
  [ -n "$time_pid" ] && kill "$time_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
. "$(dirname "$0")/xvfb.sh"
start_xvfb "$work/xvfb.log" || { echo "Xvfb cannot start:"; cat "$work/xvfb.log"; exit 77; }
echo "X server $DISPLAY (Xvfb, 1280x1024x24); program: $program ${options[*]}"

# CPU time of every thread of a process, in nanoseconds (the first field of each schedstat).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }

# ---- Start to first frame ----------------------------------------------------------------------
start=$(date +%s%N)
/usr/bin/time -v -o "$work/time.txt" "$program" "${options[@]}" >"$work/out.txt" 2>"$work/err.txt" &
time_pid=$!
if ! read -r shown window < <("$tool" waitframe KeypadSpell 30); then
  echo "no frame appeared"; cat "$work/err.txt"; exit 1
fi
pid=$(pgrep -P "$time_pid" | head -1)
echo "start to first frame: $(( (shown - start) / 1000000 )) ms" \
     "(date +%s%N before the start; window_tool waitframe: the window first shows more than one colour)"

# ---- Idle ---------------------------------------------------------------------------------------
sleep 2
before=$(cpu_ns "$pid"); ps_before=$(ps -o time= -p "$pid")
sleep "$idle"
after=$(cpu_ns "$pid"); ps_after=$(ps -o time= -p "$pid")
awk -v d=$((after - before)) -v s="$idle" 'BEGIN {
  printf "idle CPU over %d s: %.3f ms of CPU = %.4f %% of one core", s, d / 1e6, d / (s * 1e9) * 100 }'
echo " (sum of /proc/PID/task/*/schedstat before and after; ps -o time: $ps_before -> $ps_after)"

# ---- Key to frame --------------------------------------------------------------------------------
# shellcheck disable=SC2086
"$tool" latency "$window" $keys --repeat=5 | tail -1 | sed 's/$/ (window_tool latency: XTEST key press to the first DAMAGE report of the window)/'

# ---- Peak memory ----------------------------------------------------------------------------------
"$tool" close "$window"
wait "$time_pid"; code=$?; time_pid=
echo "exit status after closing the window: $code"
awk -F': ' '/Maximum resident set size/ { print "peak memory: " $2 " KB resident (/usr/bin/time -v, Maximum resident set size)" }' "$work/time.txt"
