#!/usr/bin/env bash
# Without a display the window back end finds no adapter, and the program ends with status 1 and
# its EGA/VGA message, even where SDL would fall back to its invisible offscreen driver.
# usage: no_display.sh KEYPADSPELL
set -uo pipefail
out=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "$1" 2>/dev/null)
status=$?
expected="Sorry, but an EGA or VGA adapter is required to run this demo."
if [ $status -ne 1 ] || [ "$out" != "$expected" ]; then
  echo "FAIL: status $status, output: $out"
  exit 1
fi
echo "PASS: status 1 and the EGA/VGA message"
