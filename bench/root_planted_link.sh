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
require_tools 1 Xvfb trayer xdotool xwininfo setpriv sha256sum strace python3 sysctl
make_work_folder wait
start_virtual_tray "$work"
chmod 755 "$work"
user=65534

as_user() { setpriv --reuid=$user --regid=$user --clear-groups "$@"; }
# The same for a process started in the background, so that $! is the user's process itself.
as_user_exec() { exec setpriv --reuid=$user --regid=$user --clear-groups "$@"; }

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

# The cases below run as root in root's own home, with the other user's tricks planted on the
# way to root's data or config folder, while the kernel follows links anywhere
# (fs.protected_symlinks 0) and lets anyone link to any file (fs.protected_hardlinks 0), as on
# machines that set them so; both are put back when the script ends. The program runs under
# strace, which lists every file it opened and, where a case says, refuses a system call.
saved_sysctl=$(sysctl -n fs.protected_symlinks fs.protected_hardlinks | tr '\n' ' ')
restore_sysctl() {
  read -r symlinks hardlinks <<<"$saved_sysctl"
  sysctl -q -w fs.protected_symlinks="$symlinks" fs.protected_hardlinks="$hardlinks"
}
trap 'restore_sysctl; end_work_folder 2>/dev/null' EXIT

# Every file of root's below `folder`, with its owner, mode and sha256.
files_of() {
  find "$1" -xdev \( -type f -o -type l \) -printf '%P %u %m %y\n' 2>/dev/null | sort | while read -r path owner mode type; do
    local sum=-
    [ "$type" = f ] && sum=$(sha256sum < "$1/$path" | cut -c1-12)
    echo "      $path $owner $mode $type $sum"
  done
}

# case name, what the user planted, and the system call strace refuses (or "none"):
# sticky     root's data/Orvane links to a sticky folder of root's open to all, where the user's
#            history.json links to a readable file in a folder of root's alone, with hard links to
#            that link until its link count is full (EMLINK);
# sticky-race the same, while the user makes history.json.bad.tmp again and again as a link to a
#            file of root's alone;
# gone       root's data/Orvane links to <roothome>/gone/../../ho/hd, where gone does not exist, and
#            the user's ho/hd links to a folder of root's alone holding history.json;
# swapped    root in the user's home (sudo -E), while the user swaps its config/Orvane folder
#            for a link to a folder of root's alone, again and again;
# hardlink   root in the user's home (sudo -E), where the user's config/Orvane/settings.json is a
#            hard link to a settings file that only root may read, in a folder anyone may enter.
run_root_case() {
  local name=$1 planted=$2 refused=$3
  echo "== $name: $planted, $refused refused"
  local top="$work/$name"
  local home="$top/home" roothome="$top/roothome" private="$top/root"
  mkdir -p "$home/config/Orvane" "$top/run" "$private" "$roothome/config" "$roothome/data" "$roothome/state"
  chmod 700 "$top/run" "$private" "$roothome"
  chmod 755 "$top"
  local orvane_home=$roothome
  local settings='{"sync": true, "ping": false, "wifiName": false, "interval": 1, "iconMode": "traffic"}'
  printf '{"root": "only"}\n' > "$private/private.json"
  chmod 600 "$private/private.json"
  case $planted in
    sticky | sticky-race)
      mkdir -p "$top/sticky" "$top/inner"
      chmod 1777 "$top/sticky"
      chmod 700 "$top/inner"
      printf '{"root": "readable"}\n' > "$top/inner/inner.json"
      chmod 644 "$top/inner/inner.json"
      ln -s "$top/sticky" "$roothome/data/Orvane"
      as_user /usr/bin/python3 - "$top/sticky" "$top/inner/inner.json" <<'PY'
import errno, os, sys
sticky, target = sys.argv[1], sys.argv[2]
os.symlink(target, sticky + "/history.json")
os.mkdir(sticky + "/links")
n = 0
try:
    while True:
        os.link(sticky + "/history.json", "%s/links/%d" % (sticky, n), follow_symlinks=False)
        n += 1
except OSError as error:
    print("  the user's link has %d more names, then %s" % (n, errno.errorcode[error.errno]))
PY
      ;;
    gone)
      mkdir -p "$top/ho"
      printf '{"root": "history"}\n' > "$private/history.json"
      ln -s "$private" "$top/ho/hd"
      chown -hR $user:$user "$top/ho"
      ln -s "$roothome/gone/../../ho/hd" "$roothome/data/Orvane"
      ;;
    swapped | hardlink)
      orvane_home=$home
      mkdir -p "$private/cfg"
      for file in settings.json cloud-kv.json window-frames.json; do
        printf '%s\n' "$settings" > "$private/cfg/$file"
        chmod 600 "$private/cfg/$file"
      done
      printf '{"sync": true, "ping": false, "wifiName": false, "interval": 1}\n' > "$home/config/Orvane/settings.json"
      chown -hR $user:$user "$home"
      if [ "$planted" = hardlink ]; then
        mkdir -p "$top/etc"
        printf '%s\n' "$settings" > "$top/etc/settings.json"
        chmod 600 "$top/etc/settings.json"
        rm "$home/config/Orvane/settings.json"
        as_user ln "$top/etc/settings.json" "$home/config/Orvane/settings.json"
      fi
      ;;
  esac
  [ -d "$home" ] && chown -h $user:$user "$home" "$home/config" 2>/dev/null || true
  echo "    before, the files of root's alone and the sticky folder's:"
  files_of "$private"
  [ -d "$top/etc" ] && files_of "$top/etc"
  [ -d "$top/sticky" ] && find "$top/sticky" -maxdepth 1 -printf '      sticky/%P %u %m %y\n' | grep -v "sticky/ \|links" | sort
  local racer=
  case $planted in
    sticky-race)
      as_user_exec /usr/bin/python3 -c '
import os, sys
while True:
    try:
        os.symlink(sys.argv[1], sys.argv[2])
    except OSError:
        pass' "$private/private.json" "$top/sticky/history.json.bad.tmp" &
      racer=$!
      ;;
    swapped)
      as_user_exec /usr/bin/python3 -c '
import os, sys
folder, link, aside = sys.argv[1], sys.argv[2], sys.argv[1] + ".real"
while True:
    os.rename(folder, aside); os.symlink(link, folder)
    os.unlink(folder); os.rename(aside, folder)' "$home/config/Orvane" "$private/cfg" &
      racer=$!
      ;;
  esac
  [ -n "$racer" ] && pids+=($racer)
  local inject=()
  [ "$refused" != none ] && inject=(-e "inject=$refused")
  strace -f -qq -y -e trace=%file "${inject[@]}" -o "$top/trace.txt" \
    env -u DBUS_SESSION_BUS_ADDRESS QT_LOGGING_RULES="orvane.*.debug=true" HOME="$orvane_home" \
    XDG_CONFIG_HOME="$orvane_home/config" XDG_DATA_HOME="$orvane_home/data" XDG_STATE_HOME="$orvane_home/state" \
    XDG_RUNTIME_DIR="$top/run" QZ_OPEN=monitor "$program" >"$top/out.txt" 2>&1 &
  local tracer=$!
  pids+=($tracer)
  sleep 8
  local app
  app=$(pgrep -P "$tracer" | head -n1)
  kill "$app" 2>/dev/null || true
  wait "$tracer" 2>/dev/null || true
  [ -n "$racer" ] && { kill "$racer" 2>/dev/null || true; wait "$racer" 2>/dev/null || true; }
  echo "    after:"
  files_of "$private"
  [ -d "$top/etc" ] && files_of "$top/etc"
  [ -d "$top/sticky" ] && find "$top/sticky" -maxdepth 1 -printf '      sticky/%P %u %m %y\n' | grep -v "sticky/ \|links" | sort
  echo "    files of root's alone opened for reading or writing (not O_PATH):"
  # A hard link's file shows under the name it was opened by: there, the user's name is root's file.
  local secrets="$private/|$top/inner/|$top/etc/"
  [ "$planted" = hardlink ] && secrets+="|$home/config/Orvane/settings.json"
  grep -E "= [0-9]+<($secrets)[^>]*>" "$top/trace.txt" | grep -v O_PATH |
    sed -E "s/.*= [0-9]+<([^>]*)>.*/\1/; s|$top/||" | sort | uniq -c | sed 's/^/     /' || true
  grep -i "another user\|reached through\|kept aside\|cannot be" "$top/out.txt" | sed "s|$top/||g" | sort -u | sed 's/^/    log: /' | head -5 || true
}

run_case planted-file file cloud
run_case planted-file-key file key
run_case planted-nowhere nowhere key
run_case own-file own cloud
run_case empty-home none cloud
run_case root-chain chain cloud
run_case root-folder-chain folder-chain cloud

sysctl -q -w fs.protected_symlinks=0 fs.protected_hardlinks=0
run_root_case sticky-emlink sticky none
run_root_case sticky-race sticky-race none
run_root_case gone-dotdot gone none
# The swap wins only now and then: several runs.
for run in $(seq 10); do run_root_case swapped-no-openat2-$run swapped openat2:error=ENOSYS; done
run_root_case hardlink hardlink none
