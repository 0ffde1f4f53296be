#!/usr/bin/env bash
# How the program starts when something other than its own small file stands at one of the
# settings folder's files: for settings.json, cloud-kv.json and cloud-kv.seen, with a pipe no
# one writes, a link to /dev/zero and a 500 MB file there, the seconds until the monitor window
# shows and the program's peak resident memory (VmHWM). Each run is capped in time and in
# address space, so a program that would wait or grow without bound is stopped and said so.
# Usage: settings_files.sh <orvane executable> [seconds per run, 40] [address space cap in GB, 4]
set -euo pipefail

program=$(realpath "$1")
limit=${2:-40}
cap_gb=${3:-4}
source "$(dirname "$0")/../scripts/virtual-tray.sh"
require_tools 1 Xvfb trayer xdotool xwininfo prlimit
make_work_folder wait
start_virtual_tray "$work"

# One 500 MB file of each kind, linked into every home that needs it: a settings file that is
# one array of numbers, and a cloud file of many keys.
python3 - "$work" <<'PY'
import sys
size = 500 * 1000 * 1000
with open(sys.argv[1] + "/big-array.json", "w") as out:
    out.write('{"x": [')
    chunk = "0," * 500000
    written = 7
    while written + len(chunk) < size - 2:
        out.write(chunk)
        written += len(chunk)
    out.write("0]}")
with open(sys.argv[1] + "/big-keys.json", "w") as out:
    out.write("{")
    n = 0
    line = ""
    written = 1
    while written < size - 40:
        line = '"key%d": "%s",\n' % (n, "v" * 64)
        out.write(line)
        written += len(line)
        n += 1
    out.write('"last": 0}\n')
PY

peak_of() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status" 2>/dev/null || true; }

printf '%-14s %-10s %-26s %10s\n' file obstacle "window" "peak RSS"
for file in settings.json cloud-kv.json cloud-kv.seen; do
  for obstacle in fifo zero big; do
    home="$work/$file-$obstacle"
    mkdir -p "$home/data" "$home/config/Orvane" "$home/run" "$home/state"
    chmod 700 "$home/run"
    printf '{"ping": false, "wifiName": false, "sync": true}\n' > "$home/config/Orvane/settings.json"
    at="$home/config/Orvane/$file"
    rm -f "$at"
    case $obstacle in
      fifo) mkfifo "$at" ;;
      zero) ln -s /dev/zero "$at" ;;
      big) [ "$file" = settings.json ] && ln "$work/big-array.json" "$at" || ln "$work/big-keys.json" "$at" ;;
    esac
    start=$(date +%s.%N)
    env -u DBUS_SESSION_BUS_ADDRESS XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
      XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/run" QZ_OPEN=monitor \
      prlimit --as=$((cap_gb * 1024 * 1024 * 1024)) "$program" >"$home/out.txt" 2>&1 &
    app=$!
    pids+=($app)
    shown="" peak=0
    while :; do
      now=$(date +%s.%N)
      elapsed=$(awk -v a="$start" -v b="$now" 'BEGIN {printf "%.1f", b - a}')
      if ! kill -0 "$app" 2>/dev/null; then shown="ended after ${elapsed} s, none"; break; fi
      sample=$(peak_of "$app")
      [ -n "$sample" ] && peak=$sample
      if [ -n "$(monitor_window)" ]; then shown="${elapsed} s"; sleep 1; sample=$(peak_of "$app"); [ -n "$sample" ] && peak=$sample; break; fi
      if awk -v e="$elapsed" -v l="$limit" 'BEGIN {exit !(e >= l)}'; then shown="none after ${limit} s"; break; fi
      sleep 0.2
    done
    kill -9 "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    grep -q "bad_alloc\|terminate" "$home/out.txt" && shown="$shown (out of memory at the cap)"
    printf '%-14s %-10s %-26s %6.0f MiB\n' "$file" "$obstacle" "$shown" "$(awk -v k="$peak" 'BEGIN {print k / 1024}')"
    rm -rf "$home"
  done
done

# The autostart entry is read when the settings window builds its General pane: for a pipe, a link
# to /dev/zero and a 500 MB file at ~/.config/autostart/<id>.desktop, the seconds until the settings
# window shows, the peak resident memory, and the seconds the program takes to end on SIGTERM
# (sent once the window shows or the run's time is up; capped at 10 s, then killed).
settings_window() { xdotool search --name '^Settings$' 2>/dev/null | head -n1; }

echo
printf '%-14s %-10s %-26s %10s  %s\n' file obstacle "settings window" "peak RSS" "SIGTERM"
for obstacle in fifo zero big; do
  home="$work/autostart-$obstacle"
  mkdir -p "$home/data" "$home/config/Orvane" "$home/config/autostart" "$home/run" "$home/state"
  chmod 700 "$home/run"
  printf '{"ping": false, "wifiName": false}\n' > "$home/config/Orvane/settings.json"
  at="$home/config/autostart/org.orvane.Orvane.desktop"
  case $obstacle in
    fifo) mkfifo "$at" ;;
    zero) ln -s /dev/zero "$at" ;;
    big) ln "$work/big-array.json" "$at" ;;
  esac
  start=$(date +%s.%N)
  env -u DBUS_SESSION_BUS_ADDRESS XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/run" QZ_OPEN=settings \
    prlimit --as=$((cap_gb * 1024 * 1024 * 1024)) "$program" >"$home/out.txt" 2>&1 &
  app=$!
  pids+=($app)
  shown="" peak=0 ended=""
  while :; do
    now=$(date +%s.%N)
    elapsed=$(awk -v a="$start" -v b="$now" 'BEGIN {printf "%.1f", b - a}')
    if ! kill -0 "$app" 2>/dev/null; then shown="ended after ${elapsed} s, none"; ended="(already ended)"; break; fi
    sample=$(peak_of "$app")
    [ -n "$sample" ] && peak=$sample
    if [ -n "$(settings_window)" ]; then shown="${elapsed} s"; sleep 1; sample=$(peak_of "$app"); [ -n "$sample" ] && peak=$sample; break; fi
    if awk -v e="$elapsed" -v l="$limit" 'BEGIN {exit !(e >= l)}'; then shown="none after ${limit} s"; break; fi
    sleep 0.2
  done
  if [ -z "$ended" ]; then
    term=$(date +%s.%N)
    kill -TERM "$app" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$app" 2>/dev/null; then
      ended="still running after 10 s"
    else
      ended="$(awk -v a="$term" -v b="$(date +%s.%N)" 'BEGIN {printf "%.1f", b - a}') s"
    fi
  fi
  kill -9 "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  grep -q "bad_alloc\|terminate" "$home/out.txt" && shown="$shown (out of memory at the cap)"
  printf '%-14s %-10s %-26s %6.0f MiB  %s\n' autostart "$obstacle" "$shown" "$(awk -v k="$peak" 'BEGIN {print k / 1024}')" "$ended"
  rm -rf "$home"
done
