#!/usr/bin/env bash
# The first window on screens of other sizes: the largest picture of its shape within 90 % of
# the screen, whole pixels or not, never larger than the screen; and a --scale that does not fit
# is lowered, with a line saying so.
# usage: first_size.sh PROGRAM WORK_DIR
# Exit status: 0 all well, 1 a check failed, 77 no X server could be started here (skip).
set -uo pipefail
program=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
fail() { echo "FAIL: $*"; [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null; exit 1; }
for need in Xvfb xdotool xwininfo xdpyinfo; do
  command -v $need >/dev/null || { echo "SKIP: $need is missing (scripts/deps installs it)"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work"

# The window's inner size, once it is shown, for the options given.
measure() {
  "$program" --mute "$@" >"$work/out.txt" 2>"$work/err.txt" &
  local pid=$! window=
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^KeypadSpell$' 2>/dev/null | head -1)
  [ -n "$window" ] && xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
  kill -TERM "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

for case in 1366x768:921x691 1920x1080:1296x972; do
  screen=${case%%:*} want=${case#*:}
  start_xvfb "$work/xvfb-$screen.log" "$screen" || { echo "SKIP: Xvfb cannot start here"; exit 77; }
  got=$(measure)
  [ "$got" = "$want" ] || fail "on $screen the first window is '$got', not $want: $(cat "$work/err.txt")"
  if [ "$screen" = 1366x768 ]; then
    got=$(measure --scale=3)
    [ "$got" = 640x480 ] || fail "--scale=3 on $screen gives '$got', not 640x480"
    grep -q -- "--scale=3 does not fit the desktop (1366 x 768); the window opens at --scale=1" \
      "$work/err.txt" || fail "no word of the lowered scale: $(cat "$work/err.txt")"
  fi
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
done
echo "PASS: 1366x768 gives 921x691, 1920x1080 gives 1296x972, and --scale=3 is lowered"
