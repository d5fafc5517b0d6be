#!/usr/bin/env bash
# The drop-down list or the edit menu of a dialog left open while the desktop switches between
# light and dark: the copy-or-move question's "same name" list, the link dialog's "save in" list
# and the feedback window's edit menu of its mail field repaint their entries in the new scheme,
# each entry's text readable on its row, not white on white nor dark on dark until the list is
# opened again.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send xclip
need_python_xlib
need_pyatspi
own_display dialog-list-scheme
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
scheme_is 2
start_portal_stand_in
. "$tests/link_support.sh"
start_link_site

m="$work/menu"
mkdir -p "$m/Ablage" "$work/quelle"
printf 'alt\n' >"$m/Ablage/Brief.txt"
printf 'neu\n' >"$work/quelle/Brief.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
# The entries of the open list ("menu item" elements) that a reader sees, one a line.
entries() { read_out | awk -F'\t' '$1 == "menu item" {print $2}'; }
# The entries of the open list in the dialog $dialog whose text hardly stands out of its row,
# each with how far it does; nothing once every one is readable.
faint_entries() {
  local name bx by bw bh wx wy contrast
  /usr/bin/python3 "$tests/x11_grab.py" "$work/dialog.png" "$dialog" 2>/dev/null || { echo "no picture"; return; }
  read -r wx wy _ _ <<<"$(window_box "$dialog")"
  while IFS= read -r name; do
    read -r bx by bw bh <<<"$(box "menu item" "$name")"
    [ -n "${bh:-}" ] || continue
    contrast=$(/usr/bin/python3 "$tests/ink_contrast.py" "$work/dialog.png" \
      $((bx - wx + 2)) $((by - wy + 2)) $((bw - 4)) $((bh - 4)))
    [ "${contrast:-0}" -ge 300 ] || echo "$name ($contrast)"
  done <<<"$(entries)"
}
list_readable() { [ -n "$(entries)" ] && [ -z "$(faint_entries)" ]; }
reads_of_scheme() { grep -c '"color-scheme"' "$portal_calls"; }
# Switches the desktop to SCHEME (1 dark, 2 light) and waits until the program asked for it.
switch_desktop() {
  local reads
  reads=$(reads_of_scheme)
  desktop_scheme "$1" || fail "no switch to scheme $1 sent"
  read_again() { [ "$(reads_of_scheme)" -gt "$reads" ]; }
  wait_until read_again || fail "the switch to scheme $1 was not read"
}
# With the list LABEL of the dialog $dialog open, the desktop turns dark and light again; the
# list opened by a click on the combo box LABEL, or by the command given.
check_list_through_switches() {
  ${2:-click_on "combo box" "$1"}
  wait_until prints entries || { fail "the list of $1 did not open"; return; }
  wait_until list_readable || fail "$1 on the light desktop: faint entries $(faint_entries | tr '\n' ' ')"
  switch_desktop 1
  wait_until list_readable || fail "$1 after the desktop turned dark: faint entries $(faint_entries | tr '\n' ' ')"
  switch_desktop 2
  wait_until list_readable || fail "$1 after the desktop turned light: faint entries $(faint_entries | tr '\n' ' ')"
  xdotool key Escape
  wait_until prints_nothing entries || fail "Escape left the list of $1 open"
}

start_with_menu
read -r rx ry rw rh < <(box 'list item' 'Ablage')
read -r wx wy _ _ < <(window_box "$win")
/usr/bin/python3 "$tests/xdnd_source.py" "$win" $((rx - wx + rw / 2)) $((ry - wy + rh / 2)) "$work/quelle/Brief.txt" \
  >"$work/xdnd.out" 2>&1 || fail "the drop on Ablage was not finished: $(cat "$work/xdnd.out")"
wait_until prints titled 'Kopieren oder verschieben' || { fail "no copy-or-move question"; report; }
dialog=$(titled 'Kopieren oder verschieben')
check_list_through_switches "Gleicher Name:"
xdotool key Escape
wait_until prints_nothing titled 'Kopieren oder verschieben' || fail "Escape left the copy-or-move question open"

need_menu "after the copy-or-move question"
offer_text "$site/handbuch"
focus_menu
xdotool key ctrl+v
wait_until dialog_shown || { fail "Ctrl+V with an address opened no link dialog"; report; }
dialog=$(dialog_window)
check_list_through_switches "Speichern in:"
xdotool key Escape
wait_until dialog_hidden || fail "Escape left the link dialog open"

need_menu "after the link dialog"
focus_menu
xdotool key ctrl+b
wait_until prints titled 'Feedback senden' || { fail "Ctrl+B opened no feedback window"; report; }
dialog=$(titled 'Feedback senden')
edit_menu_of_mail_field() {
  local x y h
  read -r x y _ h <<<"$(wait_until box text "Mail-Adresse")"
  xdotool mousemove $((x + 20)) $((y + h / 2)) click 3
}
check_list_through_switches "the mail field's edit menu" edit_menu_of_mail_field

kill -TERM "$pid"
wait_for_end
report
