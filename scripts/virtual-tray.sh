# Sourced by the scripts that run the program in a tray without a desktop: starts a virtual X
# server and a tray on it, exports DISPLAY and adds both processes to the caller's `pids`.
# Usage: start_virtual_tray <work folder>
start_virtual_tray() {
  local display_file=$1/display
  exec 3> "$display_file"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$display_file" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$display_file")"
  trayer --edge top --align right --widthtype request --height 32 --SetDockType true >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
}
