#!/usr/bin/env bash
# The running program's cost in the tray with the popover closed: starts it under a virtual X
# server with a tray at a 1 s interval on this machine (latency probe and Wi-Fi name off, so
# nothing leaves the machine) with a full week of history, lets it settle, then prints its share
# of one core over the given seconds and its peak resident memory, for each icon mode asked for.
# Usage: tray_cost.sh <orvane executable> [seconds] [mode ...]   (modes: traffic mini full)
# The week comes from write_week of the same build (bench/write_week beside app/orvane).
set -euo pipefail

program=$(realpath "$1")
write_week=$(dirname "$program")/../bench/write_week
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : 1 ))
modes=("$@")
[ ${#modes[@]} -gt 0 ] || modes=(traffic mini full)
for tool in Xvfb trayer "$write_week"; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../scripts/virtual-tray.sh"
start_virtual_tray "$work"

# Processor time of a process in nanoseconds, summed over its threads (finer than the clock
# ticks of /proc/<pid>/stat, which would round a minute at 0.1 % to six ticks).
cpu_ns() {
  cat /proc/"$1"/task/*/schedstat | awk '{sum += $1} END {printf "%d\n", sum}'
}
warm_up=65 # past the first history save, which sets up the writer once

printf '%-8s %8s %12s %10s\n' mode seconds "core share" "peak RSS"
for mode in "${modes[@]}"; do
  home="$work/$mode"
  mkdir -p "$home/data" "$home/config/Orvane" "$home/run"
  chmod 700 "$home/run"
  "$write_week" "$home/data/Orvane"
  printf '{"ping": false, "wifiName": false, "interval": 1, "iconMode": "%s"}\n' "$mode" \
    > "$home/config/Orvane/settings.json"
  env -u DBUS_SESSION_BUS_ADDRESS XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_RUNTIME_DIR="$home/run" "$program" >"$home/out.txt" 2>&1 &
  app=$!
  pids+=($app)
  sleep "$warm_up"
  before=$(cpu_ns "$app")
  sleep "$seconds"
  after=$(cpu_ns "$app")
  peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$app/status")
  kill "$app"
  wait "$app" 2>/dev/null || true
  awk -v m="$mode" -v s="$seconds" -v ns=$((after - before)) -v kib="$peak" \
    'BEGIN {printf "%-8s %8d %11.3f%% %6.1f MiB\n", m, s, ns / 1e9 / s * 100, kib / 1024}'
done
echo "processes seen: $(find /proc -maxdepth 1 -name '[0-9]*' | wc -l)"
