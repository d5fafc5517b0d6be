#!/usr/bin/env bash
# A web link with an icon of the user's choosing, renamed in the live menu: its icon, kept
# beside it under its name, takes the new name with it (and the old one back with Ctrl+Z), so
# that a link saved later under the old name with another chosen icon leaves this one's alone.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo xclip dbus-daemon dbus-send
. "$tests/link_support.sh"
own_display link-icon-rename
window_manager
own_session_bus
own_accessibility_bus

mkdir -p "$work/Bilder"
start_link_site
printf 'language = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' >"$config"
desktop_link_with_own_icon "$site/handbuch"
red="$work/Bilder/rot.png"
square_png "$red" ff0000
portal_answers "$red"
start_portal_stand_in || report

# The icon file a link names, when it names one.
icon_of() { sed -n 's/^IconFile=\(.*\)\r$/\1/p' "$1"; }
names_icon() { [ "$(icon_of "$1")" = "$2" ]; }
rename_to() {
  press F2
  press ctrl+a
  xdotool type --delay 60 "$1"
  press Return
  wait_until test -f "$desktop/$1.url" || fail "F2 did not rename the link to $1: $(ls "$desktop" | tr '\n' ' ')"
}

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
second_start
wait_menu shown || report
focus_menu

press Down
wait_until row_selected Handbuch || fail "Down did not select the link: $(row_states Handbuch)"
rename_to Anleitung
wait_until names_icon "$desktop/Anleitung.url" "$icons/Anleitung.ico" ||
  fail "the renamed link names its icon as $(icon_of "$desktop/Anleitung.url")"
cmp -s "$icons/Anleitung.ico" "$work/blau.ico" || fail "the icon did not take the new name: $(ls -A "$icons" | tr '\n' ' ')"
[ -e "$icons/Handbuch.ico" ] && fail "the icon is left under the old name"
[ "$(url_of "$desktop/Anleitung.url")" = "$site/handbuch" ] || fail "the renamed link holds $(url_of "$desktop/Anleitung.url")"

# Ctrl+Z gives link and icon their old name back; F2 renames both again.
press ctrl+z
wait_until test -f "$desktop/Handbuch.url" || fail "Ctrl+Z did not take the rename back: $(ls "$desktop" | tr '\n' ' ')"
wait_until names_icon "$desktop/Handbuch.url" "$icons/Handbuch.ico" ||
  fail "the link back under its old name names its icon as $(icon_of "$desktop/Handbuch.url")"
cmp -s "$icons/Handbuch.ico" "$work/blau.ico" || fail "the icon did not get its old name back: $(ls -A "$icons" | tr '\n' ' ')"
wait_until row_selected Handbuch || fail "after Ctrl+Z the link is not selected: $(row_states Handbuch)"
rename_to Anleitung
wait_until names_icon "$desktop/Anleitung.url" "$icons/Anleitung.ico" ||
  fail "renamed again, the link names its icon as $(icon_of "$desktop/Anleitung.url")"

# A new link under the old name, with a red icon chosen for it: the renamed link keeps its blue.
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
wait_until names_icon "$desktop/Handbuch.url" "$icons/Handbuch.ico" ||
  fail "the new link names its icon as $(icon_of "$desktop/Handbuch.url")"
icon=$(icon_of "$desktop/Anleitung.url")
cmp -s "$icon" "$work/blau.ico" || fail "the renamed link's icon $icon is no longer its blue one"

kill "$clip" 2>/dev/null
kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
