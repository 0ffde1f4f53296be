#!/usr/bin/env bash
# End to end under a virtual X server with a tray: the program starts on a fixture tree, its
# tray icon appears, a click opens the popover and a second click closes it, the popover's
# Battery row opens the monitor window and Ctrl+W hides it again, a second launch ends at once
# and shows the monitor window, the right-click menu opens and its Quit ends the program with
# the history written. Usage: tray_e2e.sh <orvane executable> <fixture tree>
set -euo pipefail

program=$1
fixture=$2
source "$(dirname "$0")/../../scripts/virtual-tray.sh"
require_tools 77 Xvfb trayer xdotool xwininfo
make_work_folder

mkdir -p "$work/data" "$work/config/Orvane" "$work/run" "$work/state"
chmod 700 "$work/run"
# No latency probe: nothing leaves the machine.
echo '{"ping": false, "wifiName": false}' > "$work/config/Orvane/settings.json"

start_virtual_tray "$work"

isolate_network

# Started as a background job: exec, so that the job's pid is the program's own and a failing
# run stops the program on its way out rather than leave it running.
run_program() {
  exec env -u DBUS_SESSION_BUS_ADDRESS XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
    XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/run" ORVANE_SYSROOT="$fixture" "${isolate[@]}" "$program"
}

run_program > "$work/out.txt" 2>&1 &
app=$!
pids+=($app)

# Absolute geometry of the program's windows, one "WIDTHxHEIGHT X Y" per line.
windows() {
  xwininfo -root -tree | sed -n 's/.*"Orvane": ("orvane" "Orvane")  \([0-9]*x[0-9]*\)+[-0-9]*+[-0-9]*  +\([-0-9]*\)+\([-0-9]*\).*/\1 \2 \3/p'
}
wait_for() { # seconds, command...
  local limit=$1; shift
  for _ in $(seq $((limit * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}
# The popover is 330 wide; the monitor window at least 680 × 460.
popover_shown() { windows | awk '{split($1, s, "x"); if (s[1] >= 300 && s[1] < 400 && s[2] >= 300) f = 1} END {exit !f}'; }
monitor_shown() { windows | awk '{split($1, s, "x"); if (s[1] >= 680 && s[2] >= 460) f = 1} END {exit !f}'; }
monitor_hidden() { ! monitor_shown; }
popover_hidden() { ! popover_shown; }
icon_shown() { windows | awk '{split($1, s, "x"); if (s[1] <= 48 && s[2] <= 48) f = 1} END {exit !f}'; }

wait_for 20 icon_shown || { echo "no tray icon"; cat "$work/out.txt"; exit 1; }
read -r size x y < <(windows | awk '{split($1, s, "x"); if (s[1] <= 48) print}' | head -n1)
cx=$((x + ${size%x*} / 2)); cy=$((y + ${size#*x} / 2))

xdotool mousemove "$cx" "$cy" click 1
wait_for 5 popover_shown || { echo "the click did not open the popover"; exit 1; }
sleep 0.6
xdotool mousemove "$cx" "$cy" click 1
wait_for 5 popover_hidden || { echo "the second click did not close the popover"; exit 1; }

# The popover's Battery row, the fourth module row, opens the monitor window.
sleep 0.6
xdotool mousemove "$cx" "$cy" click 1
wait_for 5 popover_shown || { echo "the click did not open the popover again"; exit 1; }
read -r size x y < <(windows | awk '{split($1, s, "x"); if (s[1] >= 300 && s[1] < 400) print}' | head -n1)
xdotool mousemove $((x + 80)) $((y + 168)) click 1
wait_for 5 monitor_shown || { echo "the Battery row did not open the monitor window"; exit 1; }
monitor=$(monitor_window)
xdotool windowfocus --sync "$monitor" key ctrl+w
wait_for 5 monitor_hidden || { echo "Ctrl+W did not hide the monitor window"; exit 1; }
kill -0 "$app" || { echo "closing the monitor window ended the program"; exit 1; }

# A second launch hands over to the first, which shows the monitor window again, and ends.
run_program > "$work/second.txt" 2>&1 &
second=$!
pids+=($second)
wait_for 10 bash -c "! kill -0 $second 2>/dev/null" || { echo "the second launch did not end"; exit 1; }
wait "$second" || { echo "the second launch failed"; exit 1; }
kill -0 "$app" || { echo "the first launch ended"; exit 1; }
wait_for 5 monitor_shown || { echo "the second launch did not show the monitor window"; exit 1; }

sleep 0.6
windows > "$work/before.txt"
before=$(wc -l < "$work/before.txt")
xdotool mousemove "$cx" "$cy" click 3
menu_shown() { [ "$(windows | wc -l)" -gt "$before" ]; }
wait_for 5 menu_shown || { echo "the right click did not open the menu"; exit 1; }
# The menu is the window that was not there before the right click.
read -r size x y < <(windows | grep -vxF -f "$work/before.txt" | head -n1)
# Quit is the menu's last entry.
xdotool mousemove $((x + 40)) $((y + ${size#*x} - 12)) click 1

wait_for 15 bash -c "! kill -0 $app 2>/dev/null" || { echo "Quit did not end the program"; exit 1; }
wait "$app" || { echo "the program failed"; cat "$work/out.txt"; exit 1; }
[ -s "$work/data/Orvane/history.json" ] || { echo "no history file"; exit 1; }
echo "ok"
