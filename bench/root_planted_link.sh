#!/usr/bin/env bash
# What the program makes and changes when root runs it in another user's home (sudo -E keeps
# HOME and the XDG folders): the home belongs to uid 65534, and the user has planted a link at
# config/Orvane/settings.json, to a file of root's that the user cannot read, or to nowhere.
# While it runs, a setting changes: a synced value arrives in cloud-kv.json (written by the
# user), or the icon mode is picked anew in the settings window. Prints the planted target's sha256 before and
# after, and everything in the home and beside the target that belongs to root afterwards.
# Usage (as root): root_planted_link.sh <orvane executable>
set -euo pipefail

[ "$(id -u)" = 0 ] || { echo "run as root"; exit 1; }
program=$(realpath "$1")
source "$(dirname "$0")/../scripts/virtual-tray.sh"
require_tools 1 Xvfb trayer xdotool xwininfo setpriv sha256sum
make_work_folder wait
start_virtual_tray "$work"
chmod 755 "$work"
user=65534

as_user() { setpriv --reuid=$user --regid=$user --clear-groups "$@"; }

# case name, what is at settings.json (a link to a "file" of root's or to "nowhere", the user's
# "own" file, or "none": no folders at all), and the change ("cloud" or "key"). Two cases run in
# root's own home instead: "chain", where root's settings.json is a link to the user's link
# home/settings.json, which leads to the file of root's, and "folder-chain", where root's
# config, data and state folders' Orvane are links to the user's link home/linked, which leads to
# root's folder holding that file. There the synced change is written by root, as a sync tool
# run by root would write it.
run_case() {
  local name=$1 planted=$2 change=$3
  echo "== $name: link to $planted, change by $change"
  local top="$work/$name" home="$work/$name/home"
  mkdir -p "$home" "$top/run" "$top/root"
  chmod 700 "$top/run" "$top/root"
  chmod 755 "$top"
  local target="$top/root/settings.json"
  local settings='{"sync": true, "ping": false, "wifiName": false, "interval": 1}'
  case $planted in
    file | nowhere)
      mkdir -p "$home/config/Orvane"
      printf '%s\n' "$settings" > "$top/root/settings.json"
      chmod 600 "$target"
      [ "$planted" = nowhere ] && target="$top/root/far/away/settings.json"
      ln -s "$target" "$home/config/Orvane/settings.json"
      ;;
    own)
      mkdir -p "$home/config/Orvane"
      target="$home/config/Orvane/settings.json"
      printf '%s\n' "$settings" > "$target"
      ;;
    chain | folder-chain)
      printf '%s\n' "$settings" > "$target"
      chmod 600 "$target"
      mkdir -p "$top/roothome/config" "$top/roothome/data" "$top/roothome/state"
      chmod 700 "$top/roothome"
      if [ "$planted" = chain ]; then
        mkdir -p "$top/roothome/config/Orvane"
        ln -s "$target" "$home/settings.json"
        ln -s "$home/settings.json" "$top/roothome/config/Orvane/settings.json"
      else
        ln -s "$top/root" "$home/linked"
        for kind in config data state; do ln -s "$home/linked" "$top/roothome/$kind/Orvane"; done
      fi
      ;;
  esac
  chown -hR $user:$user "$home"
  local orvane_home="$home"
  case $planted in chain | folder-chain) orvane_home="$top/roothome" ;; esac
  local beside_before
  beside_before=$(ls -A "$(dirname "$target")" 2>/dev/null | tr '\n' ' ' || true)
  local before="(none)"
  [ -f "$target" ] && before=$(sha256sum < "$target" | cut -c1-16)
  local open=monitor
  [ "$change" = key ] && open=settings
  env -u DBUS_SESSION_BUS_ADDRESS QT_LOGGING_RULES="orvane.settings.debug=true" HOME="$orvane_home" \
    XDG_CONFIG_HOME="$orvane_home/config" XDG_DATA_HOME="$orvane_home/data" XDG_STATE_HOME="$orvane_home/state" \
    XDG_RUNTIME_DIR="$top/run" QZ_OPEN=$open "$program" >"$top/out.txt" 2>&1 &
  local app=$!
  pids+=($app)
  sleep 6
  case $change in
    cloud)
      if [ "$orvane_home" != "$home" ]; then
        printf '{"theme": "mono", "bits": true}\n' > "$top/incoming"
        mv "$top/incoming" "$orvane_home/config/Orvane/cloud-kv.json" 2>/dev/null ||
          echo "  (the cloud file could not be written)"
      else
        as_user sh -c "printf '{\"theme\": \"mono\", \"bits\": true}\n' > '$home/config/Orvane/incoming' &&
                     mv '$home/config/Orvane/incoming' '$home/config/Orvane/cloud-kv.json'" 2>/dev/null ||
        echo "  (the user could not write the cloud file: the folder is not theirs)"
      fi
      ;;
    key)
      local window
      # The third control of the General pane is the icon mode's picker.
      window=$(xdotool search --name '^Settings$' 2>/dev/null | tail -n1)
      xdotool windowfocus --sync "$window" key Tab Tab Down 2>/dev/null || true
      ;;
  esac
  sleep 3
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  local after="(none)"
  [ -f "$target" ] && after=$(sha256sum < "$target" | cut -c1-16)
  echo "  target sha256 before $before, after $after"
  echo "  made or owned by root in the home:"
  find "$home" -uid 0 -printf '    %P\n'
  echo "  beside the target before: $beside_before"
  echo "  beside the target after:  $(ls -A "$(dirname "$target")" 2>/dev/null | tr '\n' ' ')"
  # The first refusal is a warning, every later one a debug line: more than one means a change was refused.
  echo "  settings writes refused: $(grep -c "orvane.settings.*\(config/Orvane is in a folder of another user\|is reached through a link\)" "$top/out.txt" || true)"
  grep -i "another user\|settings" "$top/out.txt" | sort -u | sed 's/^/  log: /' | head -5 || true
}

run_case planted-file file cloud
run_case planted-file-key file key
run_case planted-nowhere nowhere key
run_case own-file own cloud
run_case empty-home none cloud
run_case root-chain chain cloud
run_case root-folder-chain folder-chain cloud
