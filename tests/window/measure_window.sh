#!/usr/bin/env bash
# Measures the program as a user's machine sees it, under Xvfb (where GL is Mesa's llvmpipe, on
# the processor), and prints every figure side by side: the software present against the
# accelerated one (GL), and the command-line conversion against a plain C++ program that prints
# the same lines, built here by the same compiler.
#
# usage: measure_window.sh --program=KEYPADSPELL --tool=WINDOW_TOOL [--work=DIR] [--idle=SECONDS]
#                          [--runs=N] [--previous=OLD_KEYPADSPELL] [--cxx=COMPILER]
#                          [-- PROGRAM_OPTION...]
# Run from a build folder, for example:
#   tests/window/measure_window.sh --program=build/app/keypadspell \
#       --tool=build/tests/window/window_tool -- --scale=2
# --previous adds a column for another build of the program (an older one) where it makes sense;
# its --renderer is left out.
#
# What each figure is:
#   peak memory        maximum resident set size of the whole run (/usr/bin/time -v): the menu,
#                      the work screen with a conversion, page keys
#   threads            the most seen in /proc/PID/task while the window was open (sampled 10
#                      times a second)
#   first frame        from just before the start (date +%s%N) to the first picture in the window
#                      (window_tool waitframe: more than one colour); median of --runs runs
#   idle CPU           CPU time of all threads over --idle seconds (/proc/PID/task/*/schedstat,
#                      threads that end meanwhile included), at the menu, and on the work screen
#                      from 4 s after a conversion (which clicks)
#   page key CPU       the program's CPU time for PageDown or PageUp on a page of results, until
#                      250 ms after its frame (median of 10 keys)
#   key to frame       XTEST key press to the first drawing reported by DAMAGE (median)
#   whole process      wall time of one run of the command, the average of 50 runs, median of
#                      --runs such batches
# Sound goes to ALSA's null device (a configuration of our own), so that a click opens a device,
# and SDL's ALSA audio with its device-watching thread, even on a machine without sound. The null
# device takes samples as fast as they come, so SDL's audio thread spins while a device is open:
# the idle figure after a click starts 4 s after it, when a quiet program has closed its device.

set -uo pipefail
program= tool= work=/tmp/keypadspell-measure idle=10 runs=3 previous= cxx=${CXX:-c++}
options=()
while [ $# -gt 0 ]; do
  case "$1" in
    --program=*) program=${1#*=} ;;
    --tool=*) tool=${1#*=} ;;
    --work=*) work=${1#*=} ;;
    --idle=*) idle=${1#*=} ;;
    --runs=*) runs=${1#*=} ;;
    --previous=*) previous=${1#*=} ;;
    --cxx=*) cxx=${1#*=} ;;
    --) shift; options=("$@"); break ;;
    *) echo "measure_window.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
  shift
done
[ -n "$program" ] && [ -n "$tool" ] || { echo "measure_window.sh: --program and --tool are needed" >&2; exit 2; }
rm -rf "$work"; mkdir -p "$work"

xvfb_pid= time_pid= sampler=
cleanup() {
  [ -n "$sampler" ] && kill "$sampler" 2>/dev/null
  [ -n "$time_pid" ] && kill "$time_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
. "$(dirname "$0")/xvfb.sh"
start_xvfb "$work/xvfb.log" || { echo "Xvfb cannot start:"; cat "$work/xvfb.log"; exit 77; }
printf 'pcm.!default { type null }\n' >"$work/asound.conf"
export ALSA_CONFIG_PATH=$work/asound.conf SDL_AUDIODRIVER=alsa
echo "X server $DISPLAY (Xvfb, 1280x1024x24); program: $program ${options[*]}"

# CPU time in ns of all threads of PID over SECONDS, threads that end meanwhile included (the
# audio threads): each thread's schedstat sampled 20 times a second from outside, its last value
# less its first (0 for a thread born meanwhile).
cpu_over() {
  local pid=$1 end t ns
  end=$(( $(date +%s%N) + $2 * 1000000000 ))
  while :; do
    for t in /proc/"$pid"/task/*; do
      { read -r ns _ <"$t/schedstat"; } 2>/dev/null && echo "${t##*/} $ns"
    done
    echo "--"
    [ "$(date +%s%N)" -ge "$end" ] && break
    sleep 0.05
  done | awk '$1 == "--" { batch++; next }
              { if (!($1 in first)) first[$1] = batch == 0 ? $2 : 0; last[$1] = $2 }
              END { for (t in last) s += last[t] - first[t]; print s + 0 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ms() { awk -v n="$1" 'BEGIN { printf "%.1f", n / 1e6 }'; }

# ---- One window session: every window figure of one present ---------------------------------
# usage: session NAME PROGRAM [OPTION...]; leaves NAME.* files in the work folder.
session() {
  local name=$1 prog=$2; shift 2
  local firsts=() run start shown window pid
  for run in $(seq "$runs"); do
    start=$(date +%s%N)
    /usr/bin/time -v -o "$work/$name.time$run" "$prog" "$@" >"$work/$name.out" 2>"$work/$name.err" &
    time_pid=$!
    if ! read -r shown window < <("$tool" waitframe KeypadSpell 30); then
      echo "$name: no frame appeared"; cat "$work/$name.err"; return 1
    fi
    firsts+=($(( (shown - start) / 1000000 )))
    pid=$(pgrep -P "$time_pid" | head -1)
    if [ "$run" -lt "$runs" ]; then
      "$tool" close "$window"; wait "$time_pid"; time_pid=
    fi
  done
  printf '%s\n' "${firsts[@]}" | median >"$work/$name.first"

  # Threads, sampled from outside (reading /proc wakes nothing in the program).
  (while [ -d /proc/"$pid" ]; do ls /proc/"$pid"/task | wc -l; sleep 0.1; done) >"$work/$name.threads" &
  sampler=$!

  sleep 2
  ms "$(cpu_over "$pid" "$idle")" >"$work/$name.idle_menu"

  # The work screen: NUMBER TO WORD MODE, a number, Enter (which clicks).
  xdotool key --window "$window" Return; sleep 0.5
  xdotool type --delay 30 4247288; xdotool key Return; sleep 4
  ms "$(cpu_over "$pid" "$idle")" >"$work/$name.idle_work"

  "$tool" latency "$window" Next Prior --repeat=5 --pid="$pid" >"$work/$name.keys"
  "$tool" close "$window"
  wait "$time_pid"; echo $? >"$work/$name.status"; time_pid=
  kill "$sampler" 2>/dev/null; wait "$sampler" 2>/dev/null; sampler=
  for run in $(seq "$runs"); do
    awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/$name.time$run"
  done | sort -n | tail -1 >"$work/$name.peak"
}

columns=(software accelerated)
session software "$program" "${options[@]}" --renderer=software || exit 1
session accelerated "$program" "${options[@]}" --renderer=accelerated || exit 1
if [ -n "$previous" ]; then
  session previous "$previous" "${options[@]}" || exit 1
  columns+=(previous)
fi

# ---- The conversion as a whole process ---------------------------------------------------------
# The average wall time of one run over 50 runs, median of --runs batches, in ms.
process_ms() {
  local batch i start end
  for batch in $(seq "$runs"); do
    start=$(date +%s%N)
    for i in $(seq 50); do "$@" >/dev/null; done
    end=$(date +%s%N)
    echo $(( (end - start) / 50 ))
  done | median | awk '{ printf "%.2f", $1 / 1e6 }'
}
"$program" --to-words=4247288 >"$work/words.txt"
{
  echo '#include <iostream>'
  echo 'int main() {'
  echo '  std::cout <<'
  sed 's/.*/    "&\\n"/' "$work/words.txt"
  echo '  ;'
  echo '}'
} >"$work/plain.cpp"
"$cxx" -O2 -o "$work/plain" "$work/plain.cpp" || { echo "cannot build the plain program"; exit 1; }
cmp -s <("$work/plain") "$work/words.txt" || { echo "the plain program prints other lines"; exit 1; }
plain=$(process_ms "$work/plain")
words=$(process_ms "$program" --to-words=4247288)
help=$(process_ms "$program" --help)
version=$(process_ms "$program" --version)
libraries=$(LD_TRACE_LOADED_OBJECTS=1 "$program" --to-words=4247288 | grep -c '=>')
if [ -n "$previous" ]; then
  old_words=$(process_ms "$previous" --to-words=4247288)
  old_help=$(process_ms "$previous" --help)
  old_libraries=$(LD_TRACE_LOADED_OBJECTS=1 "$previous" --to-words=4247288 | grep -c '=>')
fi

# ---- The table ------------------------------------------------------------------------------------
get() { cat "$work/$1.$2" 2>/dev/null; }
row() {  # label, then one value per column ("_" stands for a space inside a value)
  local label=$1 v; shift
  printf '%-52s' "$label"
  for v in "$@"; do printf ' %14s' "${v//_/ }"; done
  printf '\n'
}
each() {  # a command's output for every column
  local c
  for c in "${columns[@]}"; do "$@" "$c"; done
}
peak_of() { awk -v k="$(get "$1" peak)" 'BEGIN { printf "%.1f_MB\n", k / 1024 }'; }
threads_of() { sort -n "$work/$1.threads" | tail -1; }
status_of() { get "$1" status; }
ms_of() { echo "$(get "$2" "$1")_ms"; }
keys_of() { awk -v f="$1" '$0 ~ f { print $f_field "_ms" }' f_field="$2" "$work/$3.keys"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f_x", a / b }'; }
echo
row "figure" "${columns[@]}"
row "peak memory (menu, work screen, page keys)" $(each peak_of)
row "threads while the window is open (most)" $(each threads_of)
row "start to first frame (median of $runs)" $(each ms_of first)
row "idle CPU at the menu, ${idle} s" $(each ms_of idle_menu)
row "idle CPU, work screen, ${idle} s from 4 s after a click" $(each ms_of idle_work)
row "page key CPU (median of 10)" $(each keys_of '^key CPU' 4)
row "key to new frame (median of 10)" $(each keys_of '^latency' 3)
row "exit status after closing the window" $(each status_of)
echo
row "whole process (average of 50, median of $runs)" "keypadspell" "plain_C++" "ratio" ${previous:+previous}
row "--to-words=4247288" "${words}_ms" "${plain}_ms" "$(ratio "$words" "$plain")" \
    ${previous:+"${old_words}_ms"}
row "--help" "${help}_ms" "" "$(ratio "$help" "$plain")" ${previous:+"${old_help}_ms"}
row "--version" "${version}_ms" "" "$(ratio "$version" "$plain")"
row "shared libraries loaded for --to-words" "$libraries" \
    "$(LD_TRACE_LOADED_OBJECTS=1 "$work/plain" | grep -c '=>')" "" ${previous:+"$old_libraries"}
