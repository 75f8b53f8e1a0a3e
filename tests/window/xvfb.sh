# Sourced by run_window.sh and measure_window.sh: start_xvfb LOG starts an X server of our own on
# the first free display number, 1280 x 1024 in 24-bit colour, and sets DISPLAY and xvfb_pid.
# Returns 1 when Xvfb cannot start here; the log then says why.

start_xvfb() {
  local log=$1 n display=
  xvfb_pid=
  for n in $(seq $((90 + RANDOM % 100)) 299); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$log" 2>&1 &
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
    grep -q "already active\|Cannot establish any listening sockets" "$log" || break
  done
  [ -n "$display" ] || return 1
  export DISPLAY=$display
}
