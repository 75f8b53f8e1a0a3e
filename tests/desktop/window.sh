#!/usr/bin/env bash
# The real window under Xvfb: its class name (WM_CLASS, as the .desktop file's StartupWMClass
# says), its icon (_NET_WM_ICON, the program's own picture), --fullscreen filling the screen, and
# Ctrl+F5 writing keypadspell-0001.png, then -0002.png, of the 640 x 350 screen into the current
# folder without the program seeing the key.
# usage: window.sh KEYPADSPELL WORK_DIR XVFB_SH
# Exit status: 0 all well, 1 a check failed, 77 no X server could be started here (skip).
set -uo pipefail
program=$1 work=$2
source "$3"
fail() {
  echo "FAIL: $*"
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}
# Each wait below polls every 0.1 s and ends as soon as what it waits for is there; its 30 s
# limit only bounds a machine so loaded that the window is slow to come.
for need in Xvfb openbox xdotool xprop xwininfo identify; do
  command -v $need >/dev/null || { echo "SKIP: $need is missing (scripts/deps installs it)"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work/cwd"
start_xvfb "$work/xvfb.log" || { echo "SKIP: Xvfb cannot start here: $(cat "$work/xvfb.log")"; exit 77; }
# A window manager, which is what makes a window full screen: it reads the window's wish in
# _NET_WM_STATE and gives it the whole screen.
# On a loaded machine its first connection is now and then refused, and it ends at once: it is
# started again, a few times.
wm_pid=
trap 'kill $wm_pid 2>/dev/null; [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null' EXIT
managed=
for _ in 1 2 3; do
  openbox --sm-disable >>"$work/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { managed=1; break 2; }
    kill -0 $wm_pid 2>/dev/null || break
    sleep 0.1
  done
done
[ -n "$managed" ] || fail "no window manager: $(cat "$work/openbox.log")"

# In a sanitizer build, SDL's system libraries (D-Bus, Mesa) leave allocations behind at exit that
# are theirs to free: such reports do not change the status, and a leak through our own code
# fails the test below.
export LSAN_OPTIONS="exitcode=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
(cd "$work/cwd" && exec env SDL_VIDEODRIVER=x11 "$program" --fullscreen --mute >"$work/out.txt" 2>"$work/err.txt") &
pid=$!
# The window that SDL makes first may be made again when the renderer starts; the one that stays
# is the one that gets the icon, last of all: 64 x 64, its own (a window manager may put one of
# its own on a window that has none).
window= icon=
for _ in $(seq 300); do
  for w in $(xdotool search --onlyvisible --classname '^keypadspell$' 2>/dev/null); do
    icon=$(xprop -id "$w" -notype 32c _NET_WM_ICON 2>/dev/null | head -c 200)
    [[ "$icon" == "_NET_WM_ICON = 64, 64, "* ]] && { window=$w; break 2; }
  done
  kill -0 $pid 2>/dev/null || fail "the program ended: $(cat "$work/err.txt")"
  sleep 0.1
done
[ -n "$window" ] || fail "no window of class keypadspell with an icon"
[[ "$icon" == "_NET_WM_ICON = 64, 64, "* ]] || fail "icon: $icon"

class=$(xprop -id "$window" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "keypadspell", "keypadspell"' ] || fail "class: $class"

# Full screen: the window covers the whole 1280 x 1024 screen, without a frame.
for _ in $(seq 300); do
  xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN && break
  sleep 0.1
done
geometry=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$geometry" = 1280x1024 ] || fail "full screen: the window is $geometry"
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN || fail "no _NET_WM_STATE_FULLSCREEN"

for n in 0001 0002; do
  xdotool key --window "$window" ctrl+F5
  for _ in $(seq 300); do [ -s "$work/cwd/keypadspell-$n.png" ] && break; sleep 0.1; done
  [ -s "$work/cwd/keypadspell-$n.png" ] || fail "Ctrl+F5 wrote no keypadspell-$n.png"
  size=$(identify -format '%wx%h' "$work/cwd/keypadspell-$n.png")
  [ "$size" = 640x350 ] || fail "keypadspell-$n.png is $size"
done
# The main menu did not react: both shots show the same screen.
cmp -s "$work/cwd/keypadspell-0001.png" "$work/cwd/keypadspell-0002.png" || fail "the screen changed"

kill -TERM $pid
wait $pid
status=$?
[ $status -eq 0 ] || fail "status $status after SIGTERM: $(cat "$work/err.txt")"
! grep -Eq ' in (ks|pc|tk)::' "$work/err.txt" || fail "a leak through our code: $(cat "$work/err.txt")"
echo "PASS: class, icon, full screen and Ctrl+F5"
