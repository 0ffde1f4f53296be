#!/usr/bin/env bash
# How many launches start with Qt's main thread elsewhere. On a live private session bus, with a
# first copy of the program running, each launch is a second one: it checks the bus, makes its
# application object, hands over to the first copy and quits. Every core is kept busy by a shell
# loop meanwhile, so that the session gate's thread may still be ending when the application
# object is made. Counts the launches whose output has Qt's warning that the application was not
# created in the main() thread, and those that did not end with status 0 within 20 s.
# Usage: main_thread_starts.sh <orvane executable> <fixture tree> [launches]
set -uo pipefail

program=$1
fixture=$2
launches=${3:-300}
source "$(dirname "$0")/../scripts/virtual-tray.sh"
require_tools 77 dbus-daemon dbus-send
make_work_folder
isolate_network

mkdir -p "$work/data" "$work/config/Orvane" "$work/run" "$work/state"
chmod 700 "$work/run"
echo '{"ping": false, "wifiName": false}' > "$work/config/Orvane/settings.json"
dbus-daemon --session --nofork --print-address --address="unix:path=$work/bus" > "$work/bus.txt" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/bus.txt" ] && break; sleep 0.1; done

launch=(env DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus" DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/orvane-bus
  QT_QPA_PLATFORM=offscreen QT_FORCE_STDERR_LOGGING=1 XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
  XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/run" ORVANE_SYSROOT="$fixture" "${isolate[@]}" "$program")
"${launch[@]}" > "$work/first.txt" 2>&1 &
pids+=($!)
named() {
  dbus-send --bus="unix:path=$work/bus" --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:org.orvane.Orvane 2>/dev/null | grep -q true
}
for _ in $(seq 100); do named && break; sleep 0.1; done
named || { echo "the first copy did not take its name"; cat "$work/first.txt"; exit 1; }

for _ in $(seq "$(nproc)"); do
  (while :; do :; done) &
  pids+=($!)
done

warned=0 failed=0
for _ in $(seq "$launches"); do
  timeout 20 "${launch[@]}" > "$work/launch.txt" 2>&1 || failed=$((failed + 1))
  grep -q "not created in the main() thread" "$work/launch.txt" && warned=$((warned + 1))
done
echo "launches $launches, warned $warned, failed $failed"
