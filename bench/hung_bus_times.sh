#!/usr/bin/env bash
# How the program fares under a virtual X server while one bus stalls: for each kind of stalled
# system or session bus, how soon the monitor window shows (from the launch hook), how soon the
# program has drawn it and saved its picture (the shot hook, which waits 5 s of its own), and
# how long SIGTERM takes to end the program, once the window shows and also 3 s after the start
# whatever the program does, and its peak resident memory (VmHWM) once the window shows. A kind
# ending in "-link" is the bus named through a symbolic link to its socket. Every wait is capped;
# a program still running at the end is killed.
# Usage: hung_bus_times.sh <orvane executable> <fixture tree> <fake_bus> [cap seconds]
set -uo pipefail

program=$1
fixture=$2
fake_bus=$3
cap=${4:-30}
early=3
source "$(dirname "$0")/../scripts/virtual-tray.sh"
require_tools 77 Xvfb trayer xdotool xwininfo
make_work_folder
start_virtual_tray "$work"
isolate_network

# Prints "<window> <SIGTERM> <peak>" in seconds, or "none" / "killed" past the cap, and MiB;
# with a third argument "shot", the seconds until the picture is saved, or "none"; with "early",
# SIGTERM comes $early seconds after the start, window or not, while the program may still be
# waiting on the bus.
measure() { # which bus, kind[, shot|early]
  local run="$work/$1-$2-${3:-}" socket app started shown ended shot=()
  mkdir -p "$run/data" "$run/config/Orvane" "$run/run" "$run/state"
  chmod 700 "$run/run"
  echo '{"ping": false, "wifiName": false}' > "$run/config/Orvane/settings.json"
  socket="$run/bus_socket"
  "$fake_bus" "${2%-link}" "$socket" > "$run/bus.txt" &
  pids+=($!)
  local bus=$!
  for _ in $(seq 50); do [ -s "$run/bus.txt" ] && break; sleep 0.1; done
  [ "${2%-link}" != "$2" ] && ln -s "$socket" "$run/link" && socket="$run/link"
  local buses=(DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/orvane-bus)
  [ "$1" = system ] && buses=(DBUS_SYSTEM_BUS_ADDRESS="unix:path=$socket")
  [ "$1" = session ] && buses+=(DBUS_SESSION_BUS_ADDRESS="unix:path=$socket")
  [ "${3:-}" = shot ] && shot=(QZ_SHOT="$run/monitor.png")
  started=$(now)
  env -u DBUS_SESSION_BUS_ADDRESS "${buses[@]}" XDG_DATA_HOME="$run/data" XDG_CONFIG_HOME="$run/config" \
    XDG_STATE_HOME="$run/state" XDG_RUNTIME_DIR="$run/run" ORVANE_SYSROOT="$fixture" QZ_OPEN=monitor "${shot[@]}" \
    "${isolate[@]}" "$program" > "$run/out.txt" 2>&1 &
  app=$!
  if [ "${3:-}" = shot ]; then
    shown=none
    for _ in $(seq $((cap * 20))); do
      [ -s "$run/monitor.png" ] && { shown=$(since "$started"); break; }
      sleep 0.05
    done
    kill -9 "$app" "$bus" 2>/dev/null
    wait "$app" "$bus" 2>/dev/null
    echo "$shown"
    return
  fi
  shown=none
  if [ "${3:-}" = early ]; then
    sleep "$early"
  else
    for _ in $(seq $((cap * 20))); do
      [ -n "$(monitor_window)" ] && { shown=$(since "$started"); break; }
      sleep 0.05
    done
  fi
  local peak
  peak=$(awk '/^VmHWM:/ {printf "%.1f", $2 / 1024}' "/proc/$app/status" 2>/dev/null)
  end_by_sigterm "$app" "$cap"
  kill "$bus" 2>/dev/null
  wait "$bus" 2>/dev/null
  echo "$shown $ended ${peak:-none}"
}

printf '%-8s %-15s %-8s %-8s %-8s %-10s %s\n' bus kind window picture SIGTERM "SIGTERM@${early}s" 'VmHWM MiB'
for row in system:{silent,first-line,login-only} session:{silent,first-line,login-only,first-only,first-only-link,hello-only}; do
  bus=${row%%:*} kind=${row#*:}
  read -r shown ended peak < <(measure "$bus" "$kind")
  read -r pictured < <(measure "$bus" "$kind" shot)
  read -r _ endedEarly _ < <(measure "$bus" "$kind" early)
  printf '%-8s %-15s %-8s %-8s %-8s %-10s %s\n' "$bus" "$kind" "$shown" "$pictured" "$ended" "$endedEarly" "$peak"
done
