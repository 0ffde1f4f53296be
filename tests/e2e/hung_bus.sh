#!/usr/bin/env bash
# Under a virtual X server, with a system bus that takes connections and never answers (a
# stopped bus daemon): the program shows the monitor window from the launch hook, SIGTERM ends
# it, and the history is written. Usage: hung_bus.sh <orvane executable> <fixture tree>
set -euo pipefail

program=$1
fixture=$2
source "$(dirname "$0")/../../scripts/virtual-tray.sh"
require_tools 77 Xvfb trayer xdotool xwininfo dbus-daemon
make_work_folder
# A stopped daemon ignores everything but SIGKILL until it is continued.
trap 'kill -CONT "${bus:-}" 2>/dev/null; end_work_folder 2>/dev/null' EXIT

mkdir -p "$work/data" "$work/config/Orvane" "$work/run" "$work/state"
chmod 700 "$work/run"
# No latency probe: nothing leaves the machine.
echo '{"ping": false, "wifiName": false}' > "$work/config/Orvane/settings.json"

dbus-daemon --session --nofork --print-address --address="unix:path=$work/system_bus_socket" \
  > "$work/bus.txt" 2> "$work/bus-errors.txt" &
bus=$!
pids+=($bus)
wait_for() { # seconds, command...
  local limit=$1; shift
  for _ in $(seq $((limit * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}
wait_for 5 test -s "$work/bus.txt" || { echo "the bus daemon did not start"; exit 1; }
kill -STOP "$bus"

start_virtual_tray "$work"
isolate_network

env -u DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system_bus_socket" \
  XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" \
  XDG_RUNTIME_DIR="$work/run" ORVANE_SYSROOT="$fixture" QZ_OPEN=monitor "${isolate[@]}" "$program" \
  > "$work/out.txt" 2>&1 &
app=$!
pids+=($app)

monitor_shown() { [ -n "$(monitor_window)" ]; }
wait_for 20 monitor_shown || { echo "no monitor window while the system bus hangs"; cat "$work/out.txt"; exit 1; }

kill -TERM "$app"
# Far more than quitting takes on a loaded machine; the hang this guards against has no end.
wait_for 10 bash -c "! kill -0 $app 2>/dev/null" || { echo "SIGTERM did not end the program while the system bus hangs"; exit 1; }
wait "$app" || { echo "the program failed"; cat "$work/out.txt"; exit 1; }
[ -s "$work/data/Orvane/history.json" ] || { echo "no history file"; exit 1; }
echo "ok"
