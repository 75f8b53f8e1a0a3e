# Sourced by the window tests: start_xvfb LOG [WIDTHxHEIGHT] starts an X server of our own,
# 1280 x 1024 unless told, in 24-bit colour, and sets DISPLAY and xvfb_pid. Xvfb picks a free display number
# itself (-displayfd), so tests running side by side never share a server. Returns 1 when Xvfb
# cannot start here; the log then says why.

start_xvfb() {
  local log=$1 size=${2:-1280x1024} fifo=$1.display n=
  xvfb_pid=
  rm -f "$fifo"
  mkfifo "$fifo" || return 1
  # Xvfb writes the number once it accepts connections: reading it is the wait.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" >"$log" 2>&1 &
  xvfb_pid=$!
  read -r -t 10 n <"$fifo"
  rm -f "$fifo"
  if [ -n "$n" ] && xdpyinfo -display ":$n" >/dev/null 2>&1; then
    export DISPLAY=":$n"
    return 0
  fi
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
  return 1
}
