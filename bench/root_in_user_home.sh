#!/usr/bin/env bash
# What a run as root leaves in another user's home: starts the program as root under a virtual
# X server with a tray, in a scratch home whose folders (HOME, the XDG folders and the runtime
# folder) belong to another user, as sudo -E leaves them, without a session bus, in traffic
# mode with the monitor window open on the network page so that the traffic helper runs, as
# tray_cost.sh runs its "network" mode. Lists what in the home belongs to root before the run
# and after it.
# Usage: root_in_user_home.sh <orvane executable> [seconds] [uid of the home's owner]
set -euo pipefail

program=$(realpath "$1")
seconds=${2:-10}
owner=${3:-65534}
[ "$(id -u)" = 0 ] || { echo "run it as root"; exit 1; }
source "$(dirname "$0")/../scripts/virtual-tray.sh"
require_tools 1 Xvfb trayer
make_work_folder wait
start_virtual_tray "$work"

home="$work/home"
mkdir -p "$home/config/Orvane" "$home/data" "$home/state" "$home/cache" "$home/run"
chmod 700 "$home/run"
printf '{"ping": false, "wifiName": false, "interval": 1, "iconMode": "traffic"}\n' > "$home/config/Orvane/settings.json"
chown -R "$owner:$owner" "$home"

echo "root's in the home before:"
find "$home" -uid 0 | sed "s|^$home|~|"
env -u DBUS_SESSION_BUS_ADDRESS HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
  XDG_STATE_HOME="$home/state" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" QZ_OPEN=monitor:network \
  "$program" >"$work/out.txt" 2>&1 &
app=$!
pids+=($app)
sleep "$seconds"
kill "$app"
wait "$app" 2>/dev/null || true
echo "root's in the home after $seconds s:"
find "$home" -uid 0 | sed "s|^$home|~|"
echo "the program's log on leaving it:"
grep -i "another user" "$work/out.txt" || true
