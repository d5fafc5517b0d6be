#!/usr/bin/env bash
# A web link with an icon of the user's choosing, moved into a sub-folder in the live menu
# (Ctrl+X, Ctrl+V): its icon, kept beside it under its name, moves with it (and back with
# Ctrl+Z), so that a link saved later in the old folder under that name with another chosen
# icon leaves the moved link's alone. A copy (Ctrl+C, Ctrl+V) gets its own copy of the icon,
# so that the original's going to the trash, which takes its icon along, leaves the copy's.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo xclip dbus-daemon dbus-send
. "$tests/link_support.sh"
own_display link-icon-move
window_manager
own_session_bus
own_accessibility_bus

mkdir -p "$work/Bilder"
start_link_site
printf 'language = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' >"$config"
desktop_link_with_own_icon "$site/handbuch"
mkdir -p "$desktop/Sub"
red="$work/Bilder/rot.png"
square_png "$red" ff0000
portal_answers "$red"
start_portal_stand_in || report

icon_of() { sed -n 's/^IconFile=\(.*\)\r$/\1/p' "$1"; }
names_icon() { [ "$(icon_of "$1")" = "$2" ]; }
sub_open() { read_out | grep -qP '^list\tSub\t'; }
# The link, selected in the first level, cut and pasted into Sub.
move_into_sub() {
  wait_until row_selected Handbuch || fail "the link is not selected: $(rows)"
  press ctrl+x Up
  wait_until row_selected Sub || fail "Up did not select Sub: $(rows)"
  press Right
  wait_until sub_open || fail "Right did not open Sub: $(read_out | grep -P '^list\t')"
  press ctrl+v
  wait_until test -f "$desktop/Sub/Handbuch.url" || { fail "Ctrl+V did not move the link: $(ls -R "$desktop")"; report; }
}

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
second_start
wait_menu shown || report
focus_menu

press Down Down
move_into_sub
wait_until names_icon "$desktop/Sub/Handbuch.url" "$desktop/Sub/.symbole/Handbuch.ico" ||
  fail "the moved link names its icon as $(icon_of "$desktop/Sub/Handbuch.url")"
cmp -s "$desktop/Sub/.symbole/Handbuch.ico" "$work/blau.ico" || fail "the icon did not move with the link: $(ls -AR "$desktop")"
[ -e "$icons/Handbuch.ico" ] && fail "the icon is left in the old folder under the link's name"

# Ctrl+Z brings link and icon back; moved again, they go together again.
press ctrl+z
wait_until test -f "$desktop/Handbuch.url" || fail "Ctrl+Z did not move the link back: $(ls -R "$desktop")"
wait_until names_icon "$desktop/Handbuch.url" "$icons/Handbuch.ico" ||
  fail "the link moved back names its icon as $(icon_of "$desktop/Handbuch.url")"
cmp -s "$icons/Handbuch.ico" "$work/blau.ico" || fail "the icon did not come back with the link: $(ls -AR "$desktop")"
press Left
press Down Down
move_into_sub
press Left

# A new link under the same name in the old folder, with a red icon chosen for it: the moved
# link keeps its blue.
offer_text "$site/artikel"
xdotool windowactivate --sync "$win" 2>/dev/null
press ctrl+v
wait_until dialog_shown || fail "Ctrl+V opened no link dialog"
wait_until reads text Name "Artikel über Links" || fail "no title for the new link: $(read_out | grep Name)"
xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
press ctrl+a
xdotool type --delay 60 Handbuch
press Tab Tab Return
red_icon_shown() { [ "$(dialog_colour_pixels ff0000)" -gt 200 ]; }
wait_until red_icon_shown || fail "the chosen red icon is not shown"
press shift+Tab shift+Tab Return
wait_until test -f "$desktop/Handbuch.url" || fail "no new link Handbuch: $(ls "$desktop" | tr '\n' ' ')"
wait_until dialog_hidden || fail "the dialog stays open after the save"
icon=$(icon_of "$desktop/Sub/Handbuch.url")
cmp -s "$icon" "$work/blau.ico" || fail "the moved link's icon $icon is no longer its blue one"

# The new link copied into Sub (Ctrl+C, Ctrl+V), where its name is taken, and then moved to
# the trash with Delete twice: the copy keeps an icon, the red one, under its own name.
cp "$icons/Handbuch.ico" "$work/rot.ico"
focus_menu
select_row Handbuch
press ctrl+c Up
wait_until row_selected Sub || fail "Up did not select Sub: $(rows)"
press Right
wait_until sub_open || fail "Right did not open Sub again"
press ctrl+v
copy="$desktop/Sub/Handbuch 2.url"
wait_until test -f "$copy" || { fail "Ctrl+V did not copy the link: $(ls -R "$desktop")"; report; }
press Left
select_row Handbuch
press Delete Delete
wait_until test ! -e "$desktop/Handbuch.url" || fail "Delete twice did not trash the link"
wait_until test ! -e "$icons/Handbuch.ico" || fail "the trashed link's icon did not go with it"
icon=$(icon_of "$copy")
cmp -s "$icon" "$work/rot.ico" || fail "the copy's icon ${icon:-(none)} went with the original: $(ls -AR "$desktop")"

kill "$clip" 2>/dev/null
kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
