#!/usr/bin/env bash
# What becomes of launches run as root with another user's runtime folder (sudo -E keeps
# XDG_RUNTIME_DIR) and no DBUS_SESSION_BUS_ADDRESS, while that user swaps the folder's "bus", in
# a tight loop, between a link to a socket of root's (a private bus of root's) and a socket of the
# user's own bus, where the program's name is taken. For each launch: how it ended (window, or
# quit with its status), the seconds until the monitor window shows or the program quit, and how
# long SIGTERM takes; then the count of launches that quit, what of root's the user's folder
# holds afterwards, and what the log said. fs.protected_symlinks is set to 0 for the run (it
# does not guard a folder that is not sticky, but the program must not lean on it) and put back.
# Usage (as root): root_swapped_bus.sh <orvane executable> [launches] [cap seconds]
set -uo pipefail

[ "$(id -u)" = 0 ] || { echo "run as root"; exit 1; }
program=$(realpath "$1")
launches=${2:-12}
cap=${3:-20}
user=65534
source "$(dirname "$0")/../scripts/virtual-tray.sh"
require_tools 1 Xvfb trayer xdotool xwininfo setpriv dbus-daemon dbus-send python3 sysctl
make_work_folder
symlinks=$(sysctl -n fs.protected_symlinks)
trap 'sysctl -qw fs.protected_symlinks="$symlinks"; end_work_folder 2>/dev/null' EXIT
sysctl -qw fs.protected_symlinks=0
start_virtual_tray "$work"
isolate_network
chmod 755 "$work"

# The user's programs from the system's folders, which that user may enter.
as_user=(setpriv --reuid=$user --regid=$user --clear-groups env HOME=/nonexistent PATH=/usr/local/bin:/usr/bin:/bin)

# A session bus as its owner may configure it: open to every user, root among them (a session
# bus lets in only the user who started it, by default).
cat > "$work/open-bus.conf" <<'XML'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <policy context="default">
    <allow user="*"/>
  </policy>
</busconfig>
XML
chmod 644 "$work/open-bus.conf"

# Starts a private bus at the socket `path` as the caller, or as the user, open to all, with
# "as_user" first; returns once it listens.
start_bus() { # [as_user] path
  local run=() config=--session path said
  [ "$1" = as_user ] && { run=("${as_user[@]}") config=--config-file="$work/open-bus.conf"; shift; }
  path=$1 said="$work/$(basename "$1").address"
  "${run[@]}" dbus-daemon "$config" --nofork --print-address=1 --address="unix:path=$path" > "$said" &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$said" ] && return; sleep 0.1; done
  echo "the bus at $path did not start"
  exit 1
}

roots=$work/root-bus
users=$work/user-run
mkdir -p "$roots" "$users" "$work/home/config/Orvane" "$work/home/data" "$work/home/state"
chmod 700 "$users"
chown $user:$user "$users"
echo '{"ping": false, "wifiName": false}' > "$work/home/config/Orvane/settings.json"
start_bus "$roots/socket"
start_bus as_user "$users/own-bus"

# The user's launch of the program, or anything of theirs, holding its name on their own bus; a
# bare client of the wire protocol, so that nothing but python is needed.
"${as_user[@]}" python3 - "$users/own-bus" <<'PY' &
import os, socket, struct, sys, time

def pad(data, size):
    return data + b"\0" * (-len(data) % size)

def text(value):
    raw = value.encode()
    return struct.pack("<I", len(raw)) + raw + b"\0"

def signature(value):
    return bytes([len(value)]) + value.encode() + b"\0"

def call(serial, member, types="", body=b""):
    fields = [(1, "o", "/org/freedesktop/DBus"), (6, "s", "org.freedesktop.DBus"),
              (2, "s", "org.freedesktop.DBus"), (3, "s", member)] + ([(8, "g", types)] if types else [])
    array = b""
    for code, kind, value in fields:
        array = pad(array, 8) + bytes([code]) + signature(kind)
        array = pad(array, 4) + text(value) if kind in "so" else array + signature(value)
    head = struct.pack("<cBBBIII", b"l", 1, 0, 1, len(body), serial, len(array)) + array
    return pad(head, 8) + body

bus = socket.socket(socket.AF_UNIX)
bus.connect(sys.argv[1])
bus.sendall(b"\0AUTH EXTERNAL " + str(os.getuid()).encode().hex().encode() + b"\r\n")
assert bus.recv(4096).startswith(b"OK")
bus.sendall(b"BEGIN\r\n" + call(1, "Hello") + call(2, "RequestName", "su", pad(text("org.orvane.Orvane"), 4) + struct.pack("<I", 4)))
while bus.recv(65536):
    pass
PY
pids+=($!)
for _ in $(seq 50); do
  "${as_user[@]}" dbus-send --bus="unix:path=$users/own-bus" --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.GetNameOwner string:org.orvane.Orvane >/dev/null 2>&1 && break
  sleep 0.1
done

# The swap: each turn puts the link, then the user's own socket (a hard link of it), at "bus".
"${as_user[@]}" python3 - "$users" "$roots/socket" <<'PY' &
import os, sys
folder, roots = sys.argv[1:3]
own, bus, new = folder + "/own-bus", folder + "/bus", folder + "/bus.new"
while True:
    for make in (lambda: os.symlink(roots, new), lambda: os.link(own, new)):
        try:
            os.unlink(new)
        except FileNotFoundError:
            pass
        make()
        os.rename(new, bus)
PY
pids+=($!)
sleep 0.5

# Prints "<ending> <seconds> <SIGTERM seconds>": window, quit(<status>) or none past the cap.
launch() { # run folder
  local run=$1 app started ending=none seconds=none ended=-
  mkdir -p "$run"
  started=$(now)
  env -u DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/orvane-bus HOME="$work/home" \
    XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" XDG_STATE_HOME="$work/home/state" \
    XDG_RUNTIME_DIR="$users" QZ_OPEN=monitor "${isolate[@]}" "$program" > "$run/out.txt" 2>&1 &
  app=$!
  for _ in $(seq $((cap * 20))); do
    if ! kill -0 "$app" 2>/dev/null; then
      wait "$app"
      ending="quit($?)" seconds=$(since "$started")
      break
    fi
    [ -n "$(monitor_window)" ] && { ending=window seconds=$(since "$started"); break; }
    sleep 0.05
  done
  kill -0 "$app" 2>/dev/null && end_by_sigterm "$app" "$cap"
  echo "$ending $seconds $ended"
}

printf '%-7s %-9s %-8s %s\n' launch ending seconds SIGTERM
quits=0
for i in $(seq "$launches"); do
  read -r ending seconds ended < <(launch "$work/launch-$i")
  [[ $ending == quit* ]] && quits=$((quits + 1))
  printf '%-7s %-9s %-8s %s\n' "$i" "$ending" "$seconds" "$ended"
done
echo "quit: $quits of $launches"
echo "of root's in the user's folder:"
find "$users" -mindepth 1 ! -user $user -printf '  %p %y\n'
echo "the log, each line once:"
cat "$work"/launch-*/out.txt | sort | uniq -c | sed 's/^/  /'
