#!/usr/bin/env bash
# The link dialog's "save in" list opened by Space on the chooser, twice, with
# the pointer at rest where its rows appear: the list highlights the folder the chooser shows,
# so Down and Return choose the next folder, not the one below the pointer. The row that came
# under the still pointer took the highlight.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send xclip
need_pyatspi
own_display link-target-still-pointer
window_manager
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"
start_link_site

m="$work/menu"
mkdir -p "$m/Eins" "$m/Zwei" "$m/Drei" "$m/Vier" "$m/Fünf"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"
printf 'link_recent = ["%s", "%s", "%s", "%s", "%s"]\n' "$m/Eins" "$m/Zwei" "$m/Drei" "$m/Vier" "$m/Fünf" \
  >"$XDG_CONFIG_HOME/korvelin/position.toml"

# The rows of the open list, one a line, and whether it is open.
entries() { read_out | awk -F'\t' '$1 == "menu item" {print $2}'; }
list_open() { prints entries; }
list_closed() { prints_nothing entries; }
# The folder the chooser shows, as a screen reader reads it.
shows() { read_out | grep -A1 -F "$(printf 'combo box\tSpeichern in:\t')" | tail -n1 | cut -f3; }
shows_is() { [ "$(shows)" = "$1" ]; }

start_with_menu
offer_text "$site/handbuch"
focus_menu
xdotool key ctrl+v
wait_until dialog_shown || { fail "Ctrl+V with an address opened no link dialog"; report; }
xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
wait_until prints shows || fail "the chooser shows no folder"
press Tab
xdotool key space
wait_until list_open || { fail "Space on the chooser did not open its list"; report; }
mapfile -t rows < <(entries)
[ "${#rows[@]}" -eq 7 ] && [ "$(shows)" = "${rows[0]}" ] || fail "the list of $(shows) holds: ${rows[*]}"
# The pointer rests on the middle of the fourth row, where the list opens again.
read -r x y w h < <(box "menu item" "${rows[3]}")
xdotool key Escape
wait_until list_closed || fail "Escape left the list open"
xdotool mousemove $((x + w / 2)) $((y + h / 2))

# Space opens the list from the row the chooser shows; Down and Return take the next one.
i=0
for keys in space space; do
  xdotool key "$keys"
  wait_until list_open || { fail "$keys on the chooser did not open its list"; break; }
  xdotool key Down Return
  wait_until list_closed || fail "Return after $keys left the list open"
  wait_until shows_is "${rows[i + 1]}" || fail "$keys, Down and Return with the pointer at rest chose: $(shows), not ${rows[i + 1]}"
  i=$((i + 1))
done

# A row the pointer moves onto takes the highlight, and Return chooses it.
xdotool key space
wait_until list_open || fail "Space on the chooser did not open its list"
read -r x y w h < <(box "menu item" "${rows[5]}")
xdotool mousemove $((x + w / 2)) $((y + h / 2 - 2)) sleep 0.2 mousemove $((x + w / 2)) $((y + h / 2 + 2))
xdotool key Return
wait_until list_closed || fail "Return left the list open"
wait_until shows_is "${rows[5]}" || fail "the pointer moved onto ${rows[5]}, then Return chose: $(shows)"

kill -TERM "$pid"
wait_for_end
report
