#!/usr/bin/env bash
# A separate menu's own picture chosen on a drive that has stopped answering, then another
# picture, with the real program under openbox: the second one is the menu's icon and stays so
# when the silent drive answers at last; the first picture's late copy does not take its place.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_fuse
need_pyatspi
own_display menu-icon-late-copy
window_manager
own_session_bus
own_accessibility_bus

two_other_menus
printf 'close_on_focus_lost = false\n' >>"$config"
square_png "$work/Alt.png" ff0000 32
square_png "$HOME/Neu.png" 20c040 32
picture_on_blocking_drive "$work/Alt.png"

zenity_stand_in
press() { wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "$1" "$2" || fail "nothing to press: $1 \"$2\""; }
copying() { thread_runs "$pid" menu-icon-copy; }
second_kept() { config_value_is other_roots.0.icon_file "'icons/Neu.png'"; }

start_settings_window
press "page tab" "Ordner-Regeln"
click_on "list item" "Eins"
wait_until read_out_has "$(printf 'label\tRegeln für „Eins“\t')" || fail "the rules of Eins did not open"
touch "$dead"
printf '%s\n' "$drive/Alt.png" >"$work/zenity.answer"
click_on "combo box" "Symbol"
wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin "list item" "Eigenes Bild" >/dev/null ||
  fail "the icon choices did not open"
click_on "list item" "Eigenes Bild"
wait_until copying || fail "the silent drive's picture is not being copied"
printf '%s\n' "$HOME/Neu.png" >"$work/zenity.answer"
press "push button" "Bild wählen …"
wait_until second_kept || { rm -f "$dead"; fail "the second picture was not taken: $(config_value other_roots.0.icon_file)"; report; }

let_late_copy_end menu-icon-copy
holds_for 2 second_kept || fail "the first picture's late copy replaced the second: icon_file = $(config_value other_roots.0.icon_file)"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
