#!/usr/bin/env bash
# Under a virtual X server, with a bus that stalls a client's connect: the program shows the
# monitor window from the launch hook, SIGTERM ends it, and the history is written. The system
# bus stalls as a stopped bus daemon (it takes connections and never answers), as a bus that
# answers the login's first line and then nothing, and as one that goes through the login and
# never answers Hello; the session bus stalls in the same ways, or says nothing at all, or
# answers the program's first connection and stalls on the next (named as it bound its socket,
# and through a symbolic link), or answers Hello and nothing after it.
# Usage: hung_bus.sh <orvane executable> <fixture tree> <fake_bus executable>
set -euo pipefail

program=$1
fixture=$2
fake_bus=$3
source "$(dirname "$0")/../../scripts/virtual-tray.sh"
require_tools 77 Xvfb trayer xdotool xwininfo dbus-daemon
make_work_folder
# A stopped daemon ignores everything but SIGKILL until it is continued.
trap 'kill -CONT "${daemon:-}" 2>/dev/null; end_work_folder 2>/dev/null' EXIT

wait_for() { # seconds, command...
  local limit=$1; shift
  for _ in $(seq $((limit * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}

dbus-daemon --session --nofork --print-address --address="unix:path=$work/stopped_bus_socket" \
  > "$work/bus.txt" 2> "$work/bus-errors.txt" &
daemon=$!
pids+=($daemon)
wait_for 5 test -s "$work/bus.txt" || { echo "the bus daemon did not start"; exit 1; }
kill -STOP "$daemon"

start_fake_bus() { # kind, socket path
  "$fake_bus" "$1" "$2" > "$2.txt" &
  pids+=($!)
  wait_for 5 test -s "$2.txt" || { echo "the $1 fake bus at $2 did not start"; exit 1; }
}
for kind in silent first-line login-only first-only hello-only; do
  start_fake_bus "$kind" "$work/$kind"
done
# A first connection of its own: the one above has answered its first already.
start_fake_bus first-only "$work/linked-first-only"
ln -s "$work/linked-first-only" "$work/link-to-first-only"

start_virtual_tray "$work"
isolate_network

monitor_shown() { [ -n "$(monitor_window)" ]; }

cases=0
run_case() { # name, bus variable=address...
  local name=$1 run="$work/case-$((++cases))" app
  shift
  mkdir -p "$run/data" "$run/config/Orvane" "$run/run" "$run/state"
  chmod 700 "$run/run"
  # No latency probe: nothing leaves the machine.
  echo '{"ping": false, "wifiName": false}' > "$run/config/Orvane/settings.json"
  env -u DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/orvane-bus "$@" \
    XDG_DATA_HOME="$run/data" XDG_CONFIG_HOME="$run/config" XDG_STATE_HOME="$run/state" \
    XDG_RUNTIME_DIR="$run/run" ORVANE_SYSROOT="$fixture" QZ_OPEN=monitor "${isolate[@]}" "$program" \
    > "$run/out.txt" 2>&1 &
  app=$!
  pids+=($app)
  wait_for 20 monitor_shown || { echo "no monitor window while $name"; cat "$run/out.txt"; exit 1; }
  kill -TERM "$app"
  # Far more than quitting takes on a loaded machine; the hangs this guards against last 25 s or have no end.
  wait_for 10 bash -c "! kill -0 $app 2>/dev/null" || { echo "SIGTERM did not end the program while $name"; exit 1; }
  wait "$app" || { echo "the program failed while $name"; cat "$run/out.txt"; exit 1; }
  [ -s "$run/data/Orvane/history.json" ] || { echo "no history file while $name"; exit 1; }
}

run_case "the system bus is a stopped daemon" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/stopped_bus_socket"
for kind in first-line login-only; do
  run_case "the system bus is $kind" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/$kind"
done
for kind in silent first-line login-only first-only hello-only; do
  run_case "the session bus is $kind" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/$kind"
done
run_case "the session bus is first-only through a symbolic link" \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$work/link-to-first-only"
echo "ok"
