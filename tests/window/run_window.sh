#!/usr/bin/env bash
# Runs the program in a real window on an X server of its own (Xvfb), drives it with xdotool and
# checks that every screenshot of the window shows what the headless run shows at the same moment.
#
# usage: run_window.sh --program=KEYPADSPELL --tool=WINDOW_TOOL --script=FILE --work=DIR
#                      [--scale=N] [--aspect=square] [--size=WxH] [--keep] [-- ACTION...]
#
# The script is a headless script (key, type, click, rclick, wait, shot, ahead, close). It runs
# once headless (--headless --script --shots), which gives the expected shots, and once in the
# window, where by default the same lines are played with xdotool. Instead of that, ACTIONs may be
# given one per argument:
#   key NAME...       xdotool key names (Return, Escape, Down, Next, F4, shift+Tab, a)
#   type TEXT         typed text
#   click X Y         left click at screen pixel (X, Y), placed through the window's letterbox
#   rclick X Y        right click
#   sleep SECONDS
#   shot NAME         screenshot of the window once it is still, compared with the headless
#                     NAME.png (the script must take the same shot)
#   close             the window's close button
# After the last action the window is closed if it is still open; the program must then end with
# status 0 and its normal goodbye. Window screenshots stay in DIR/window for a look.
#
# Exit status: 0 every shot matched, 1 a check failed, 77 no X server could be started (skip).

set -uo pipefail

program= tool= script= work= scale= aspect= size= keep=0
actions=()
while [ $# -gt 0 ]; do
  case "$1" in
    --program=*) program=${1#*=} ;;
    --tool=*) tool=${1#*=} ;;
    --script=*) script=${1#*=} ;;
    --work=*) work=${1#*=} ;;
    --scale=*) scale=${1#*=} ;;
    --aspect=*) aspect=${1#*=} ;;
    --size=*) size=${1#*=} ;;
    --keep) keep=1 ;;
    --) shift; actions=("$@"); break ;;
    *) echo "run_window.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
  shift
done
for v in program tool script work; do
  [ -n "${!v}" ] || { echo "run_window.sh: --$v is needed" >&2; exit 2; }
done

# ImageMagick by its full path: another `convert` may come first on PATH.
IMPORT=/usr/bin/import
for need in Xvfb xdotool xdpyinfo "$IMPORT"; do
  if ! command -v "$need" >/dev/null; then
    if [ "$need" = Xvfb ]; then
      echo "SKIP: Xvfb is not installed, so no X server can be started (scripts/deps installs it)"
      exit 77
    fi
    echo "FAIL: $need is missing (scripts/deps installs xdotool, imagemagick and x11-utils)"
    exit 1
  fi
done

rm -rf "$work"
mkdir -p "$work/window" "$work/headless"
status=0
fail() { echo "FAIL: $*"; status=1; }

xvfb_pid= app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

# ---- An X server of our own, on the first free display number ---------------------------------
display=
for n in $(seq $((90 + RANDOM % 100)) 299); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    kill -0 "$xvfb_pid" 2>/dev/null || break
    xdpyinfo -display ":$n" >/dev/null 2>&1 && { display=":$n"; break; }
    sleep 0.1
  done
  [ -n "$display" ] && break
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
  # A number someone took meanwhile: try the next; anything else: Xvfb cannot run here.
  grep -q "already active\|Cannot establish any listening sockets" "$work/xvfb.log" || break
done
if [ -z "$display" ]; then
  echo "SKIP: Xvfb cannot start here, so the real window cannot be tested:"
  sed 's/^/  /' "$work/xvfb.log" | tail -5
  exit 77
fi
export DISPLAY=$display

# ---- The headless run gives the expected pictures ----------------------------------------------
if ! "$program" --headless --script="$script" --shots="$work/headless" \
    >"$work/headless.out" 2>"$work/headless.err"; then
  fail "the headless run failed:"; cat "$work/headless.err"
  exit 1
fi

# A script key as an action: a single character is typed, any other name is a key.
key_action() {
  if [ ${#1} -eq 1 ]; then echo "type $1"; else echo "key $(xkey "$1")"; fi
}

# ---- The script's lines as window actions, unless actions were given ---------------------------
xkey() {  # a script key name as an xdotool key name
  case "$1" in
    Enter) echo Return ;; Esc) echo Escape ;; ShiftTab) echo shift+Tab ;; Space) echo space ;;
    Backspace) echo BackSpace ;; PageUp) echo Prior ;; PageDown) echo Next ;;
    Tab|Insert|Delete|Home|End|Up|Down|Left|Right|F[0-9]|F1[0-2]) echo "$1" ;;
    *) echo "$1" ;;
  esac
}
if [ ${#actions[@]} -eq 0 ]; then
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line%$'\r'}
    trimmed=${line#"${line%%[![:space:]]*}"}
    [ -z "$trimmed" ] || [ "${trimmed:0:1}" = "#" ] && continue
    read -r cmd a b _ <<<"$trimmed"
    case "$cmd" in
      key)
        n=1
        [[ "${b:-}" =~ ^[0-9]+$ ]] && n=$b
        for _ in $(seq "$n"); do actions+=("$(key_action "$a")"); done ;;
      type) actions+=("type ${trimmed#type }") ;;
      click|rclick) actions+=("$cmd $a $b") ;;
      wait) actions+=("sleep $(awk -v n="$a" 'BEGIN { printf "%.3f", n * 65536 / 1193182 }')") ;;
      shot) actions+=("shot $a") ;;
      ahead)
        for k in ${trimmed#ahead }; do actions+=("$(key_action "$k")"); done ;;
      close) actions+=("close") ;;
      *) echo "run_window.sh: $script: unknown line '$line'" >&2; exit 2 ;;
    esac
  done <"$script"
fi

# ---- The window run ----------------------------------------------------------------------------
options=()
[ -n "$scale" ] && options+=("--scale=$scale")
[ -n "$aspect" ] && options+=("--aspect=$aspect")
"$program" "${options[@]}" >"$work/window.out" 2>"$work/window.err" &
app_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^KeypadSpell$' 2>/dev/null | head -1)
if [ -z "$window" ]; then
  fail "no window named KeypadSpell appeared within 20 s"; cat "$work/window.err"
  exit 1
fi
xdotool windowfocus --sync "$window" 2>/dev/null || true

compare_flags=()
[ "$aspect" = square ] && compare_flags+=(--square)
[ -n "$size" ] && compare_flags+=("--size=$size")

# Waits until two screenshots in a row are the same, then keeps the last as $1.
still_picture() {
  local previous="$work/still-a.png" current="$work/still-b.png"
  sleep 0.2
  "$IMPORT" -window "$window" "png:$previous" 2>/dev/null
  for _ in $(seq 50); do
    sleep 0.1
    "$IMPORT" -window "$window" "png:$current" 2>/dev/null
    if cmp -s "$previous" "$current"; then mv "$current" "$1"; return 0; fi
    mv "$current" "$previous"
  done
  mv "$previous" "$1"
  return 1
}

geometry() { xdotool getwindowgeometry "$window" | awk '/Geometry:/ { sub("x", " ", $2); print $2 }'; }

closed=0 shots=0
for action in "${actions[@]}"; do
  read -r cmd rest <<<"$action"
  case "$cmd" in
    key) xdotool key --delay 30 $rest ;;
    type) xdotool type --delay 30 -- "$rest" ;;
    click|rclick)
      read -r x y <<<"$rest"
      read -r w h <<<"$(geometry)"
      square_flag=(); [ "$aspect" = square ] && square_flag=(--square)
      read -r wx wy <<<"$("$tool" point "$x" "$y" "$w" "$h" "${square_flag[@]}")"
      button=1; [ "$cmd" = rclick ] && button=3
      xdotool mousemove --window "$window" "$wx" "$wy" click "$button" ;;
    sleep) sleep "$rest" ;;
    shot)
      shots=$((shots + 1))
      picture="$work/window/$rest.png"
      still_picture "$picture" || fail "shot $rest: the window never stood still"
      if [ ! -f "$work/headless/$rest.png" ]; then
        fail "shot $rest: the headless run took no such shot"
      elif result=$("$tool" compare "$picture" "$work/headless/$rest.png" "${compare_flags[@]}"); then
        echo "shot $rest: $result"
      else
        fail "shot $rest does not match the headless shot:"; echo "$result"
      fi ;;
    close) "$tool" close "$window"; closed=1; break ;;
    *) echo "run_window.sh: unknown action '$action'" >&2; exit 2 ;;
  esac
done
[ $closed -eq 1 ] || "$tool" close "$window"

# ---- A normal end ------------------------------------------------------------------------------
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then
  fail "the program did not end within 10 s of the window's closing"
else
  wait "$app_pid"; code=$?
  app_pid=
  [ $code -eq 0 ] || fail "the program ended with status $code"
  grep -q "Normal Termination - - have a nice day!" "$work/window.out" ||
    fail "the program did not say goodbye: $(cat "$work/window.out")"
fi
[ -s "$work/window.err" ] && { echo "standard error of the window run:"; cat "$work/window.err"; }
[ $shots -gt 0 ] || fail "no shot was compared"
[ $status -eq 0 ] && echo "PASS: $shots shot(s) of the window match the headless run"
[ $keep -eq 1 ] || rm -f "$work"/still-*.png
exit $status
