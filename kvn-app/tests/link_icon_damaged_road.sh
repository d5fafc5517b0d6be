#!/usr/bin/env bash
# The link dialog's own icon with the live program, when the picture the user chooses is a PNG
# whose header is whole but whose pixels are damaged: the dialog says the picture could not be
# read and keeps its icon as it was; the link is saved without an icon file, not with one no
# menu can show.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo xclip dbus-daemon dbus-send
need_pyatspi
. "$tests/link_support.sh"
own_display link-icon-damaged
window_manager
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü" "$work/Bilder"
start_link_site
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$HOME/Menü" >"$config"
# The signature and the size line of a PNG, then its pixel data cut short.
square_png "$work/whole.png" 0000ff
damaged="$work/Bilder/kaputt.png"
head -c 60 "$work/whole.png" >"$damaged"
portal_answers "$damaged"
start_portal_stand_in || report

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
second_start
wait_menu shown || report

offer_text "$site/handbuch"
xdotool windowactivate --sync "$win" 2>/dev/null
press ctrl+v
wait_until dialog_shown || { fail "Ctrl+V of the address opened no link dialog"; report; }
wait_until reads text Name "Handbuch" || fail "no title for the page: $(read_out | grep Name)"
xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
# From the name field: the button "Choose icon …", then back to the name field.
press Tab Tab Return
says_unreadable() { read_out | grep -qF 'Das Bild ließ sich nicht lesen.'; }
wait_until says_unreadable ||
  fail "choosing a damaged picture says nothing: $(read_out | grep -v '^push button' | tr '\n' '|')"
press shift+Tab shift+Tab Return
saved=$(wait_until prints find "$HOME" -name 'Handbuch.url') ||
  { fail "no link saved: $(find "$HOME" -name '*.url' | tr '\n' ' ')"; report; }
wait_until dialog_hidden || fail "the dialog stays open after saving"
saved=$(find "$HOME" -name 'Handbuch.url' | head -n1)
! grep -q '^IconFile=' "$saved" || fail "the damaged picture was stored as the link's icon: $(grep '^IconFile=' "$saved")"
[ -z "$(find "$HOME" -name 'Handbuch.ico')" ] || fail "an icon file was written from the damaged picture: $(find "$HOME" -name 'Handbuch.ico')"

kill "$clip" 2>/dev/null
kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
