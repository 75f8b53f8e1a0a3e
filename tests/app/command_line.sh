#!/usr/bin/env bash
# The command-line program answers as the whole program does, byte for byte and status for status,
# whether it answers itself (conversions, --help, a refused command line) or hands the run over
# (headless runs, the original's own end on a CGA, numbers of other countries, which the telephone
# library reads); alone, without the whole program beside it, it still converts; and where the
# build links it statically, it maps no shared library at all.
# usage: command_line.sh PROGRAM WHOLE_PROGRAM WORK_DIR STATIC(1 or 0)
set -uo pipefail
program=$1 whole=$2 work=$3 static=$4
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$work" && mkdir -p "$work/config/keypadspell" "$work/shots"
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
# Settings with a wrong line: its warning is told once, by whichever program runs.
printf 'mute = yes\nno-such-option = 1\n' >"$work/config/keypadspell/keypadspell.conf"
printf 'shot first\nkey Esc\n' >"$work/script.txt"
printf '4247288\n2665687\n+442079460958\n' >"$work/numbers.txt"

# Each case: its arguments, one a line, separated by blanks; the input is numbers.txt.
cases=(
  "--spell=4247288"
  "--spell=- --limit=3"
  "--to-number=HAIRCUT"
  "--spell=+442079460958 --limit=3"
  "--country=GB --spell=02079460958"
  "--to-number=+44-20-PAINTER"
  "--to-words=4247 --limit=5 --format=json"
  "--bogus"
  "--help"
  "--version"
  "--config=$work/none.conf --spell=4247288"
  "--headless --script=script.txt --shots=shots"
  "--headless TALLPINE --script=script.txt"
  "--headless --adapter=cga"
)
run() {  # run NAME PROGRAM ARGS...: NAME.out, NAME.err, NAME.status
  local name=$1 exe=$2
  shift 2
  (cd "$work" && "$exe" "$@" <numbers.txt >"$name.out" 2>"$name.err"; echo $? >"$name.status")
}
for i in "${!cases[@]}"; do
  read -r -a args <<<"${cases[$i]}"
  run "whole$i" "$whole" "${args[@]}"
  [ -f "$work/shots/first.txt" ] && mv "$work/shots/first.txt" "$work/whole$i.shot"
  run "line$i" "$program" "${args[@]}"
  [ -f "$work/shots/first.txt" ] && mv "$work/shots/first.txt" "$work/line$i.shot"
  for what in out err status shot; do
    [ -f "$work/whole$i.$what" ] || continue
    cmp -s "$work/whole$i.$what" "$work/line$i.$what" ||
      fail "${cases[$i]}: the $what differs: $(diff "$work/whole$i.$what" "$work/line$i.$what" | head -5)"
  done
done
grep -q HAIRCUT "$work/line0.out" || fail "--spell=4247288 gave $(cat "$work/line0.out")"
[ "$(grep -c 'no-such-option' "$work/line11.err")" = 1 ] ||
  fail "a headless run told the settings' warning other than once: $(cat "$work/line11.err")"
[ "$(cat "$work/line13.status")" = 1 ] || fail "a CGA did not end with the original's status 1"

# Alone, with the word lists where an installed program has them.
mkdir -p "$work/alone/bin" "$work/alone/share"
cp "$program" "$work/alone/bin/keypadspell"
ln -s "$(cd "$(dirname "$program")/../share/keypadspell" && pwd)" "$work/alone/share/keypadspell"
run alone "$work/alone/bin/keypadspell" --spell=4247288
cmp -s "$work/alone.out" "$work/line0.out" || fail "alone, --spell gave $(cat "$work/alone.out")"
run alone_window "$work/alone/bin/keypadspell" --headless
[ "$(cat "$work/alone_window.status")" = 70 ] || fail "alone, --headless ended with $(cat "$work/alone_window.status")"
grep -q "keypadspell-window, which is not installed" "$work/alone_window.err" ||
  fail "alone, --headless said: $(cat "$work/alone_window.err")"

if [ "$static" = 1 ]; then
  headers=$(readelf -lW -d "$program") || fail "readelf cannot read $program"
  ! grep -Eq 'INTERP|NEEDED' <<<"$headers" || fail "the program maps shared libraries: $(grep -E 'INTERP|NEEDED' <<<"$headers")"
  grep -q 'GNU_RELRO' <<<"$headers" || fail "the program has no read-only relocations"
  grep -q 'Type: *DYN' < <(readelf -h "$program") || fail "the program is not position-independent"
fi
echo PASS
