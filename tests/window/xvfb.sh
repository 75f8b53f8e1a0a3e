# Sourced by run_window.sh and measure_window.sh: start_xvfb LOG starts an X server of our own,
# 1280 x 1024 in 24-bit colour, and sets DISPLAY and xvfb_pid. Xvfb picks a free display number
# itself (-displayfd), so tests running side by side never share a server. Returns 1 when Xvfb
# cannot start here; the log then says why.

start_xvfb() {
  local log=$1 number_file=$1.display n=
  xvfb_pid=
  rm -f "$number_file"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >"$log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    kill -0 "$xvfb_pid" 2>/dev/null || break
    n=$(tr -dc 0-9 <"$number_file" 2>/dev/null)
    [ -n "$n" ] && xdpyinfo -display ":$n" >/dev/null 2>&1 && { export DISPLAY=":$n"; return 0; }
    sleep 0.1
  done
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
  return 1
}
