#!/usr/bin/env bash
# Without a display the program ends as it always did (its EGA/VGA message, status 1) and says on
# standard error, in one line, why no window could be opened.
# usage: no_display.sh KEYPADSPELL
set -uo pipefail
err=$(mktemp)
trap 'rm -f "$err"' EXIT
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$1" 2>"$err")
status=$?
[ $status -eq 1 ] || { echo "FAIL: status $status"; exit 1; }
[ "$out" = "Sorry, but an EGA or VGA adapter is required to run this demo." ] ||
  { echo "FAIL: output: $out"; exit 1; }
expected="keypadspell: no window could be opened: neither DISPLAY nor WAYLAND_DISPLAY is set"
[ "$(cat "$err")" = "$expected" ] || { echo "FAIL: standard error: $(cat "$err")"; exit 1; }
echo "PASS: status 1, the EGA/VGA message and the reason"
