#!/usr/bin/env bash
# The monitor window's memory while the user goes from page to page: starts the program under a
# virtual X server with a tray at a 1 s interval on this machine (latency probe and Wi-Fi name
# off) with the window open, clicks the next sidebar row every second for the given minutes,
# and prints the resident memory after each page of the first round and then once a minute,
# with the peak at the end.
# Usage: monitor_pages.sh <orvane executable> [minutes]
set -euo pipefail

program=$(realpath "$1")
minutes=${2:-10}
source "$(dirname "$0")/../scripts/virtual-tray.sh"
require_tools 1 Xvfb trayer xdotool xwininfo
make_work_folder wait
start_virtual_tray "$work"

mkdir -p "$work/data" "$work/config/Orvane" "$work/run" "$work/state"
chmod 700 "$work/run"
echo '{"ping": false, "wifiName": false, "interval": 1}' > "$work/config/Orvane/settings.json"
env -u DBUS_SESSION_BUS_ADDRESS XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/run" QZ_OPEN=monitor:cpu "$program" >"$work/out.txt" 2>&1 &
app=$!
pids+=($app)
sleep 5

window=$(monitor_window)
[ -n "$window" ] || { echo "the monitor window did not open"; exit 1; }
read -r x y < <(xwininfo -id "$window" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4} END {print x, y}')

rss() { awk -v f="$1" '$1 == f {printf "%.1f MiB", $2 / 1024}' "/proc/$app/status"; }
pages=(cpu memory disk battery network sensors history)
row_height=28 # the sidebar's rows, from the top of the window
start=$(date +%s)
minute=0
for ((step = 0; ; step++)); do
  page=$((step % 7))
  xdotool mousemove $((x + 60)) $((y + row_height / 2 + page * row_height)) click 1
  sleep 1
  [ "$step" -lt 7 ] && echo "after ${pages[$page]}: RSS $(rss VmRSS:)"
  elapsed=$(($(date +%s) - start))
  if [ $((elapsed / 60)) -gt "$minute" ]; then
    minute=$((elapsed / 60))
    echo "minute $minute ($((step + 1)) switches): RSS $(rss VmRSS:)"
  fi
  [ "$elapsed" -ge $((minutes * 60)) ] && break
done
echo "peak RSS $(rss VmHWM:)"
