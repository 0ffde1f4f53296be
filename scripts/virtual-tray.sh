# Sourced by the scripts that run the program in a tray without a desktop: the tools they need,
# a scratch folder that goes with them, and a virtual X server with a tray.
# start_virtual_tray starts the server and the tray, exports DISPLAY and adds both processes to
# the caller's `pids`. It unsets what would send the program elsewhere (an offscreen platform
# set for the widget tests, a Wayland session). Usage: start_virtual_tray <work folder>
start_virtual_tray() {
  local display_file=$1/display
  exec 3> "$display_file"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$display_file" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$display_file")"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
  trayer --edge top --align right --widthtype request --height 32 --SetDockType true >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
}

# The monitor window's X id, once it is shown (needs xdotool and xwininfo).
monitor_window() {
  xdotool search --name '^Orvane$' 2>/dev/null | while read -r id; do
    xwininfo -id "$id" | awk '/Width:/ {w = $2} /Height:/ {h = $2} /Map State:/ {m = $3}
                              END {exit !(w >= 680 && h >= 460 && m == "IsViewable")}' && echo "$id"
  done | head -n1
}

# Sets `isolate` to the command that runs a program in a private network namespace, which proves
# that nothing leaves loopback; empty where no namespace can be made.
isolate_network() {
  isolate=()
  if unshare -n true 2>/dev/null; then isolate=(unshare -n); fi
}

# Ends the script with `status` unless every named tool is installed (77 makes CTest count the
# test as skipped). Usage: require_tools <status> <tool>...
require_tools() {
  local status=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit "$status"; }
  done
}

# A scratch folder in `work` and an empty `pids`; when the script ends, every process in `pids`
# is stopped and the folder goes. `wait` lets the stopped processes end first where they write
# into the folder (pass "wait").
make_work_folder() {
  work=$(mktemp -d)
  pids=()
  [ "${1:-}" = wait ] && scratch_wait=1 || scratch_wait=0
  # Bash may say it lost track of a process stopped here; that is no failure of the script.
  trap 'end_work_folder 2>/dev/null' EXIT
}

end_work_folder() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ "$scratch_wait" = 1 ] && { wait 2>/dev/null || true; }
  rm -rf "$work"
}

# The time now, and the seconds since a time it gave, to two decimals.
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN {printf "%.2f", b - a}'; }

# Sends SIGTERM to `pid`, a child of this shell, and sets `ended` to the seconds it took to end,
# or to "killed" when it still ran after `cap` seconds and was killed then.
# Usage: end_by_sigterm <pid> <cap seconds>
end_by_sigterm() {
  local started
  kill -TERM "$1"
  started=$(now)
  ended=killed
  for _ in $(seq $(($2 * 20))); do
    kill -0 "$1" 2>/dev/null || { ended=$(since "$started"); break; }
    sleep 0.05
  done
  [ "$ended" = killed ] && kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
