#!/usr/bin/env bash
# The tray icons of the real program on a bus of their own, read the way a panel reads them:
# the item registers with the watcher stand-in, its D-Bus menu lists the entries, a click on
# "Beenden" ends the program, and without the main icon or without any tray the program says
# so.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
need_display
watcher_script="$(dirname "$0")/tray_watcher.py"
python=/usr/bin/python3

# A private session bus: the watcher's name must not meet another test's stand-in.
cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=$work</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
exec 4>"$work/bus.address"
dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=4 &
started_pids+=("$!")
disown "$!"
exec 4>&-
for _ in $(seq 1 100); do [ -s "$work/bus.address" ] && break; sleep 0.05; done
DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$work/bus.address")"
export DBUS_SESSION_BUS_ADDRESS

items="$work/items"
start_watcher() {
  : >"$items"
  "$python" "$watcher_script" serve "$items" >"$work/watcher.out" 2>&1 &
  watcher_pid=$!
  started_pids+=("$watcher_pid")
  for _ in $(seq 1 200); do grep -q ready "$work/watcher.out" && return 0; sleep 0.05; done
  fail "the watcher stand-in did not start: $(cat "$work/watcher.out")"
}
stop_watcher() {
  kill "$watcher_pid" 2>/dev/null
  wait "$watcher_pid" 2>/dev/null
}
# Waits until n items registered; 60 s at most.
wait_for_items() {
  for _ in $(seq 1 600); do
    [ "$(wc -l <"$items")" -ge "$1" ] && return 0
    sleep 0.1
  done
  fail "fewer than $1 tray items registered"
  return 1
}
tray() { "$python" "$watcher_script" "$@"; }

mkdir -p "$HOME/Desktop" "$HOME/Fotos" "$HOME/Musik"

# The main icon: its menu lists the other menus in order, and "Beenden" ends the program.
cat >"$config" <<TOML
root = "$HOME/Desktop"
language = "de"
other_roots = [{ path = "$HOME/Fotos", name = "Bilder" }, "$HOME/Musik"]
tray_menu_hidden = ["feedback"]
TOML
start_watcher
start_program
wait_for_log '^\[start\] bis Ereignisschleife'
wait_for_items 1
item_name=$(head -n1 "$items" | cut -d' ' -f1)
expected=$'Menü öffnen\nMenü „Bilder“ öffnen\nMenü „Musik“ öffnen\nOrdner im Dateimanager öffnen\nEinstellungen …\nMenüposition zurücksetzen\n-\nNeu starten\nBeenden'
menu=$(tray menu "$item_name")
[ "$menu" = "$expected" ] || fail "main tray menu: got
$menu"
# A click (what a panel sends) opens the menu window, a second one closes it.
visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
wait_for_windows() {
  for _ in $(seq 1 600); do
    [ "$(visible_windows)" -eq "$1" ] && return 0
    sleep 0.1
  done
  fail "$2"
  return 1
}
[ "$(visible_windows)" -eq 0 ] || fail "a window shows before the tray click"
tray activate "$item_name"
wait_for_windows 1 "the tray click showed no menu window"
tray activate "$item_name"
wait_for_windows 0 "the second tray click left the menu window shown"
titles=$(tray title "$item_name")
[ "$(sed -n 2p <<<"$titles")" = "KVN" ] || fail "main tray tool tip: $titles"
tray click "$item_name" "Beenden" || fail "no quit entry"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status after quitting from the tray"
grep -qx 'Beendet: Beenden im Menü des Tray-Symbols' "$log" || fail "no end line after quitting from the tray"
[ "$(wc -l <"$items")" -eq 1 ] || fail "an icon for a menu without tray_icon"

# Without the main icon only the other menu that asks for one registers, with its own menu.
cat >"$config" <<TOML
root = "$HOME/Desktop"
language = "de"
show_tray_icon = false
other_roots = ["$HOME/Fotos", { path = "$HOME/Musik", tray_icon = true }]
TOML
: >"$items"
start_program
wait_for_count '^\[start\] bis Ereignisschleife' 2
wait_for_items 1
item_name=$(head -n1 "$items" | cut -d' ' -f1)
menu=$(tray menu "$item_name")
[ "$menu" = $'Menü „Musik“ öffnen\nOrdner im Dateimanager öffnen\nEinstellungen …\n-\nBeenden' ] || fail "other tray menu: got
$menu"
[ "$(tray title "$item_name" | sed -n 2p)" = "KVN – Musik" ] || fail "other tray tool tip"
tray click "$item_name" "Beenden" || fail "no quit entry on the other icon"
wait_for_end
grep -qx 'Beendet: Beenden im Menü eines weiteren Tray-Symbols' "$log" || fail "no end line after quitting from the other icon"
[ "$(wc -l <"$items")" -eq 1 ] || fail "show_tray_icon = false still registered a main item"

# No tray on the desktop: the program says so and keeps running.
stop_watcher
printf 'root = "%s"\n' "$HOME/Desktop" >"$config"
start_program
wait_for_count '^\[start\] bis Ereignisschleife' 3
grep -q '^Tray-Icon nicht verfügbar: ' "$log" || fail "no line on the missing tray"
kill -0 "$pid" 2>/dev/null || fail "the program ended without a tray"
kill -TERM "$pid"
wait_for_end

report
