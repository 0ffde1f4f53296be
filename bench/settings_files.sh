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
settings_window() { xdotool search --name '^Settings$' 2>/dev/null | head -n1; }

# A home of its own for one run, with settings that keep everything on this machine.
make_home() { # folder, settings text
  mkdir -p "$1/data" "$1/config/Orvane" "$1/config/autostart" "$1/run" "$1/state"
  chmod 700 "$1/run"
  printf '%s\n' "$2" > "$1/config/Orvane/settings.json"
}

# Starts the program in `home` with the window QZ_OPEN names and watches for it: sets `shown`
# (seconds, or why none), `peak` (KiB) and, with "term", `ended`: the seconds SIGTERM takes once
# the window shows or the run's time is up (capped at 10 s, then killed).
run_program() { # home, QZ_OPEN, window finder, [term]
  local home=$1 open=$2 finder=$3 term=${4:-} start now elapsed sample sent
  start=$(date +%s.%N)
  env -u DBUS_SESSION_BUS_ADDRESS XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/run" QZ_OPEN="$open" \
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
    if [ -n "$($finder)" ]; then shown="${elapsed} s"; sleep 1; sample=$(peak_of "$app"); [ -n "$sample" ] && peak=$sample; break; fi
    if awk -v e="$elapsed" -v l="$limit" 'BEGIN {exit !(e >= l)}'; then shown="none after ${limit} s"; break; fi
    sleep 0.2
  done
  if [ "$term" = term ] && [ -z "$ended" ]; then
    sent=$(date +%s.%N)
    kill -TERM "$app" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$app" 2>/dev/null; then
      ended="still running after 10 s"
    else
      ended="$(awk -v a="$sent" -v b="$(date +%s.%N)" 'BEGIN {printf "%.1f", b - a}') s"
    fi
  fi
  kill -9 "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  grep -q "bad_alloc\|terminate" "$home/out.txt" && shown="$shown (out of memory at the cap)"
  return 0
}

printf '%-14s %-10s %-26s %10s\n' file obstacle "window" "peak RSS"
for file in settings.json cloud-kv.json cloud-kv.seen; do
  for obstacle in fifo zero big; do
    home="$work/$file-$obstacle"
    make_home "$home" '{"ping": false, "wifiName": false, "sync": true}'
    at="$home/config/Orvane/$file"
    rm -f "$at"
    case $obstacle in
      fifo) mkfifo "$at" ;;
      zero) ln -s /dev/zero "$at" ;;
      big) [ "$file" = settings.json ] && ln "$work/big-array.json" "$at" || ln "$work/big-keys.json" "$at" ;;
    esac
    run_program "$home" monitor monitor_window
    printf '%-14s %-10s %-26s %6.0f MiB\n' "$file" "$obstacle" "$shown" "$(awk -v k="$peak" 'BEGIN {print k / 1024}')"
    rm -rf "$home"
  done
done

# The autostart entry is read when the settings window builds its General pane: for a pipe, a link
# to /dev/zero and a 500 MB file at ~/.config/autostart/<id>.desktop, the seconds until the settings
# window shows, the peak resident memory, and the seconds the program takes to end on SIGTERM.
echo
printf '%-14s %-10s %-26s %10s  %s\n' file obstacle "settings window" "peak RSS" "SIGTERM"
for obstacle in fifo zero big; do
  home="$work/autostart-$obstacle"
  make_home "$home" '{"ping": false, "wifiName": false}'
  at="$home/config/autostart/org.orvane.Orvane.desktop"
  case $obstacle in
    fifo) mkfifo "$at" ;;
    zero) ln -s /dev/zero "$at" ;;
    big) ln "$work/big-array.json" "$at" ;;
  esac
  run_program "$home" settings settings_window term
  printf '%-14s %-10s %-26s %6.0f MiB  %s\n' autostart "$obstacle" "$shown" "$(awk -v k="$peak" 'BEGIN {print k / 1024}')" "$ended"
  rm -rf "$home"
done
