#!/usr/bin/env bash
# The running program's cost in the tray with the popover closed: starts it under a virtual X
# server with a tray at a 1 s interval on this machine (latency probe and Wi-Fi name off, so
# nothing leaves the machine) with a full week of history, lets it settle, then prints its share
# of one core over the given seconds and its peak resident memory, for each mode asked for.
# The icon modes traffic, mini and full run with no window open; "monitor" runs in traffic mode
# with the monitor window open on the processor page, "network" the same on the network page,
# "closed" the same as "monitor" after the window was opened and closed again. The share counts the traffic helper's runs too (the program's
# reaped children), shown apart in the last column.
# Usage: tray_cost.sh <orvane executable> [seconds] [mode ...]   (modes: traffic mini full monitor network closed)
# The week comes from write_week of the same build (bench/write_week beside app/orvane).
set -euo pipefail

program=$(realpath "$1")
write_week=$(dirname "$program")/../bench/write_week
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : 1 ))
modes=("$@")
[ ${#modes[@]} -gt 0 ] || modes=(traffic mini full)
source "$(dirname "$0")/../scripts/virtual-tray.sh"
require_tools 1 Xvfb trayer xdotool xwininfo "$write_week"
make_work_folder wait
start_virtual_tray "$work"

# Processor time of a process in nanoseconds, summed over its threads (finer than the clock
# ticks of /proc/<pid>/stat, which would round a minute at 0.1 % to six ticks).
cpu_ns() {
  cat /proc/"$1"/task/*/schedstat | awk '{sum += $1} END {printf "%d\n", sum}'
}
# Processor time of the program's reaped children (the traffic helper's runs) in nanoseconds:
# fields 16 and 17 of its stat line, in clock ticks.
children_ns() {
  local ticks
  ticks=$(sed 's/.*) //' /proc/"$1"/stat | awk '{print $14 + $15}')
  echo $((ticks * 1000000000 / $(getconf CLK_TCK)))
}
warm_up=65 # past the first history save, which sets up the writer once

printf '%-8s %8s %12s %10s %12s\n' mode seconds "core share" "peak RSS" "of it helper"
for mode in "${modes[@]}"; do
  home="$work/$mode"
  mkdir -p "$home/data" "$home/config/Orvane" "$home/run" "$home/state"
  chmod 700 "$home/run"
  "$write_week" "$home/data/Orvane"
  icons=$mode open=
  case $mode in
    monitor | closed) icons=traffic open=monitor:cpu ;;
    network) icons=traffic open=monitor:network ;;
  esac
  printf '{"ping": false, "wifiName": false, "interval": 1, "iconMode": "%s"}\n' "$icons" \
    > "$home/config/Orvane/settings.json"
  env -u DBUS_SESSION_BUS_ADDRESS XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/run" QZ_OPEN="$open" "$program" >"$home/out.txt" 2>&1 &
  app=$!
  pids+=($app)
  if [ "$mode" = closed ]; then
    sleep 5
    window=$(monitor_window)
    [ -n "$window" ] || { echo "the monitor window did not open"; exit 1; }
    xdotool windowfocus --sync "$window" key ctrl+w
  fi
  sleep "$warm_up"
  before=$(cpu_ns "$app") children_before=$(children_ns "$app")
  sleep "$seconds"
  after=$(cpu_ns "$app") children_after=$(children_ns "$app")
  peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$app/status")
  kill "$app"
  wait "$app" 2>/dev/null || true
  awk -v m="$mode" -v s="$seconds" -v ns=$((after - before)) -v kib="$peak" \
    -v helper=$((children_after - children_before)) \
    'BEGIN {printf "%-8s %8d %11.3f%% %6.1f MiB %11.3f%%\n", m, s, (ns + helper) / 1e9 / s * 100, kib / 1024,
            helper / 1e9 / s * 100}'
done
echo "processes seen: $(find /proc -maxdepth 1 -name '[0-9]*' | wc -l)"
