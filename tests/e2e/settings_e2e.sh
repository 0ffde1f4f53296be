#!/usr/bin/env bash
# The settings window opened by the launch hook under a virtual X server with a tray, in
# English and Russian: each run saves the window's picture and ends, and the picture has the
# window's fixed size. Usage: settings_e2e.sh <orvane executable> <fixture tree> <picture folder>
set -euo pipefail

program=$1
fixture=$2
pictures=$3
source "$(dirname "$0")/../../scripts/virtual-tray.sh"
require_tools 77 Xvfb trayer
make_work_folder
start_virtual_tray "$work"
mkdir -p "$pictures" "$work/run"
chmod 700 "$work/run"

isolate_network

# Width and height from a PNG file's header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }

for lang in en ru; do
  mkdir -p "$work/$lang/data" "$work/$lang/config/Orvane"
  # No latency probe: nothing leaves the machine.
  echo "{\"ping\": false, \"wifiName\": false, \"lang\": \"$lang\"}" > "$work/$lang/config/Orvane/settings.json"
  picture="$pictures/settings-window-$lang.png"
  rm -f "$picture"
  env -u DBUS_SESSION_BUS_ADDRESS XDG_DATA_HOME="$work/$lang/data" XDG_CONFIG_HOME="$work/$lang/config" \
    XDG_RUNTIME_DIR="$work/run" ORVANE_SYSROOT="$fixture" QZ_OPEN=settings QZ_SHOT="$picture" \
    timeout 60 "${isolate[@]}" "$program" > "$work/out-$lang.txt" 2>&1 || { echo "the $lang run failed"; cat "$work/out-$lang.txt"; exit 1; }
  [ -s "$picture" ] || { echo "no $lang picture"; exit 1; }
  size=$(png_size "$picture")
  [ "$size" = "520x600" ] || { echo "the $lang picture is $size, not the settings window"; exit 1; }
done
echo "ok"
