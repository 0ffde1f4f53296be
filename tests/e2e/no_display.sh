#!/usr/bin/env bash
# Started without any display, the program says in one line that it needs a graphical
# session and ends with status 1, instead of aborting. Usage: no_display.sh <orvane executable>
set -uo pipefail

program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_DATA_HOME="$work/data" \
  XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" timeout 20 "$program" > "$work/out.txt" 2>&1
status=$?
if [ "$status" -ne 1 ]; then
  echo "exit status $status, expected 1"; cat "$work/out.txt"; exit 1
fi
if [ "$(wc -l < "$work/out.txt")" -ne 1 ] || ! grep -q "graphical session" "$work/out.txt"; then
  echo "expected one line about a graphical session, got:"; cat "$work/out.txt"; exit 1
fi
if [ -e "$work/data" ] || [ -e "$work/config" ]; then
  echo "a program without a display touched its folders"; exit 1
fi
