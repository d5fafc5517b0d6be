#!/usr/bin/env bash
# The tray icons of the real program on a bus of their own, read the way a panel reads them:
# the item registers with the watcher stand-in, its D-Bus menu lists the entries, a click on
# "Beenden" ends the program, and without the main icon or without any tray the program says
# so. Without a watcher the icons dock in the X11 tray of a light panel, where there is one.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
. "$(dirname "$0")/tray_support.sh"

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
item_name=$(tray_item 1)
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
item_name=$(tray_item 1)
menu=$(tray menu "$item_name")
[ "$menu" = $'Menü „Musik“ öffnen\nOrdner im Dateimanager öffnen\nEinstellungen …\n-\nBeenden' ] || fail "other tray menu: got
$menu"
[ "$(tray title "$item_name" | sed -n 2p)" = "KVN – Musik" ] || fail "other tray tool tip"
tray click "$item_name" "Beenden" || fail "no quit entry on the other icon"
wait_for_end
grep -qx 'Beendet: Beenden im Menü eines weiteren Tray-Symbols' "$log" || fail "no end line after quitting from the other icon"
[ "$(wc -l <"$items")" -eq 1 ] || fail "show_tray_icon = false still registered a main item"

# A separate menu on a folder whose name holds a line break, a tab, a line separator and a C1
# control: its icon's title and tool tip and the main icon's row name it on one line, each
# shown as a space.
mkdir -p "$HOME/Zeile"$'\n'"eins"$'\t'"zwei"$'\xe2\x80\xa8'"drei"$'\xc2\x85'"vier"
cat >"$config" <<TOML
root = "$HOME/Desktop"
language = "de"
other_roots = [{ path = "$HOME/Zeile\neins\tzwei\u2028drei\u0085vier", tray_icon = true }]
TOML
: >"$items"
start_program
wait_for_count '^\[start\] bis Ereignisschleife' 3
wait_for_items 2
for n in 1 2; do
  item_name=$(tray_item "$n")
  titles=$(tray title "$item_name")
  case "$(sed -n 2p <<<"$titles")" in
    KVN) main_name=$item_name ;;
    *) [ "$titles" = $'Korvelin\nKVN – Zeile eins zwei drei vier' ] || fail "separate menu's tray title: got
$titles" ;;
  esac
done
tray menu "${main_name:-}" | grep -qx 'Menü „Zeile eins zwei drei vier“ öffnen' ||
  fail "main tray row of the separate menu: got
$(tray menu "${main_name:-}")"
kill -TERM "$pid"
wait_for_end

# No tray on the desktop: the program says so and keeps running.
stop_watcher
printf 'root = "%s"\n' "$HOME/Desktop" >"$config"
start_program
wait_for_count '^\[start\] bis Ereignisschleife' 4
wait_for_log '^Tray-Icon nicht verfügbar: '
kill -0 "$pid" 2>/dev/null || fail "the program ended without a tray"
kill -TERM "$pid"
wait_for_end

# No watcher, but the X11 tray of a light panel: both icons dock there, the log names that
# tray, a click on the main icon opens the menu and a second one closes it, and the icon's own
# menu (the right button) ends the program with "Beenden".
start_x11_tray
cat >"$config" <<TOML
root = "$HOME/Desktop"
language = "de"
other_roots = [{ path = "$HOME/Musik", tray_icon = true }]
TOML
lines_before=$(wc -l <"$log")
start_program
wait_for_count '^\[start\] bis Ereignisschleife' 5
wait_for_log '^Tray: X11-Infobereich über _NET_SYSTEM_TRAY_S0 \(XEmbed\)$'
for _ in $(seq 1 600); do [ "$(wc -l <"$docks")" -ge 2 ] && break; sleep 0.1; done
[ "$(wc -l <"$docks")" -eq 2 ] || fail "$(wc -l <"$docks") icons docked in the X11 tray, 2 expected"
tail -n +"$((lines_before + 1))" "$log" | grep -q '^Tray-Icon.*nicht verfügbar' && fail "a missing tray was logged beside the X11 tray"
icon=$(sed -n '1s/^dock //p' "$docks")
map_state() { xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Map State: //p'; }
for _ in $(seq 1 300); do [ "$(map_state "$icon")" = IsViewable ] && break; sleep 0.1; done
[ "$(map_state "$icon")" = IsViewable ] || fail "the docked icon $icon is $(map_state "$icon")"
[ -z "$(menu_window)" ] || fail "a menu shows before the click on the docked icon"
xdotool mousemove --window "$icon" 8 8 click 1
wait_menu shown "after a click on the icon in the X11 tray"
# Past the double-click time: a click of its own, not the second of a double click.
holds_for 2 prints menu_window || fail "the menu from the X11 tray closed by itself"
xdotool mousemove --window "$icon" 8 8 click 1
wait_menu hidden "after a second click on the icon in the X11 tray"
# The icon's menu takes the keyboard: Up goes to its last entry.
xdotool mousemove --window "$icon" 8 8 click 3
for _ in $(seq 1 300); do
  [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -ge 3 ] && break
  sleep 0.1
done
xdotool key Up Return
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status after quitting from the icon in the X11 tray"
[ "$(grep -cx 'Beendet: Beenden im Menü des Tray-Symbols' "$log")" -eq 2 ] || fail "no end line after quitting from the icon in the X11 tray"

report
