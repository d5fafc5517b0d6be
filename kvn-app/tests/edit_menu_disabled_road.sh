#!/usr/bin/env bash
# The edit menu of the feedback window's empty mail field: Undo, Redo, Cut, Copy and Select All
# have nothing to act on and look it, plainly fainter than Paste, which the clipboard's text
# makes useful; on a light desktop and after it turned dark, the menu left open.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send xclip
need_python_xlib
need_pyatspi
own_display edit-menu-disabled
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
scheme_is 2
start_portal_stand_in
. "$tests/link_support.sh"
mkdir -p "$HOME/Menü"
printf 'x\n' >"$HOME/Menü/Alpha.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$HOME/Menü" >"$config"

titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
# How far the caption of the open menu's entry NAME stands out of its row (contrast ratio).
entry_ink() {
  local bx by bw bh wx wy
  read -r bx by bw bh <<<"$(box "menu item" "$1")"
  [ -n "${bh:-}" ] || return 1
  read -r wx wy _ _ <<<"$(window_box "$window")"
  /usr/bin/python3 "$tests/ink_contrast.py" "$work/window.png" $((bx - wx + 2)) $((by - wy + 2)) $((bw - 4)) $((bh - 4)) ratio
}
# The open menu's entries in their order, one a line.
entries() { read_out | awk -F'\t' '$1 == "menu item" {print $2}'; }
# The entries that have nothing to do but read as strongly as Paste, the fifth (more than half
# its contrast), or not at all, each with both ratios; nothing once each looks disabled.
bold_entries() {
  local names paste name ink i
  /usr/bin/python3 "$tests/x11_grab.py" "$work/window.png" "$window" 2>/dev/null || { echo "no picture"; return; }
  mapfile -t names < <(entries)
  [ "${#names[@]}" -eq 6 ] || { echo "entries ${names[*]}"; return; }
  paste=$(entry_ink "${names[4]}") || { echo "no ${names[4]}"; return; }
  for i in 0 1 2 3 5; do
    name=${names[i]}
    ink=$(entry_ink "$name") || { echo "no $name"; continue; }
    awk -v d="$ink" -v p="$paste" 'BEGIN {exit !(d * 2 < p && d >= 1.5)}' || echo "$name ($ink, ${names[4]} $paste)"
  done
}
looks_disabled() { [ -z "$(bold_entries)" ]; }
reads_of_scheme() { grep -c '"color-scheme"' "$portal_calls"; }

offer_text "etwas zum Einfügen"
start_with_menu
xdotool key ctrl+b
wait_until prints titled 'Feedback senden' || { fail "Ctrl+B opened no feedback window"; report; }
window=$(titled 'Feedback senden')
read -r x y _ h <<<"$(wait_until box text "Mail-Adresse")"
xdotool mousemove $((x + 20)) $((y + h / 2)) click 3
wait_until prints entries || { fail "no edit menu on the mail field"; report; }
xdotool mousemove 0 0
wait_until looks_disabled || fail "on the light desktop the idle entries read like Paste: $(bold_entries | tr '\n' ' ')"
reads=$(reads_of_scheme)
desktop_scheme 1
read_again() { [ "$(reads_of_scheme)" -gt "$reads" ]; }
wait_until read_again || fail "the switch to the dark scheme was not read"
wait_until looks_disabled || fail "on the dark desktop the idle entries read like Paste: $(bold_entries | tr '\n' ' ')"
xdotool key Escape

kill -TERM "$pid"
wait_for_end
report
