#!/usr/bin/env bash
# The link dialog's folder and icon choosers with the live program, end to end: first the
# desktop's file-chooser portal (a stand-in on the test's own session bus) is asked, with the
# dialog's title, kind, start folder and filters; the folder it answers becomes the target,
# the picture it answers the link's own icon, saved beside the link. When the portal fails,
# zenity (a stand-in on PATH) is run with exactly its arguments, each one word, never through
# a shell: a folder name full of shell signs reaches it as it is.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo xclip dbus-daemon dbus-send
. "$tests/link_support.sh"
own_display link-choosers
window_manager
own_session_bus
own_accessibility_bus

desktop="$HOME/Schreibtisch"
odd="$desktop/Web \$(touch gemacht); 'x' \`id\`"
second="$desktop/Zweiter"
mkdir -p "$odd" "$second" "$work/Bilder"
printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
start_link_site
printf 'language = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' >"$config"
# The picture a user chooses: blue, so the dialog's icon tile shows whether it took it.
icon="$work/Bilder/mein \$(blau).png"
square_png "$icon" 0000ff

# The portal stand-in chooses the path it is told.
portal_answers "$odd"
start_portal_stand_in || report
# The n-th chooser call the portal had, as "title|directory|start folder|filter names".
portal_call() {
  python3 - "$portal_calls" "$1" <<'PY'
import json, sys
calls = [c for c in map(json.loads, open(sys.argv[1], encoding="utf-8")) if c["call"] == "OpenFile"]
n = int(sys.argv[2])
if len(calls) < n:
    sys.exit(1)
options = calls[n - 1]["options"]
start = bytes(options.get("current_folder", [])).rstrip(b"\0").decode()
filters = ",".join(f[0] for f in options.get("filters", []))
print("|".join([calls[n - 1]["title"], str(options.get("directory", False)), start, filters]))
PY
}

# The zenity stand-in: each call's arguments, one per NUL, in zenity.N; it answers the path
# in zenity.answer.
mkdir -p "$work/bin"
cat >"$work/bin/zenity" <<ZEN
#!/bin/sh
n=\$(ls "$work" | grep -c '^zenity\.[0-9]*\$')
for arg in "\$@"; do printf '%s\0' "\$arg"; done >"$work/zenity.part"
mv "$work/zenity.part" "$work/zenity.\$((n + 1))"
cat "$work/zenity.answer"
ZEN
chmod +x "$work/bin/zenity"
export PATH="$work/bin:$PATH"
zenity_asked() {
  local expected
  expected=$(printf '%s\0' "${@:2}" | od -c)
  [ "$(od -c <"$work/zenity.$1" 2>/dev/null)" = "$expected" ]
}

blue_icon_shown() { [ "$(dialog_colour_pixels 0000ff)" -gt 200 ]; }
# The folder the "Save in:" choice shows, as a screen reader reads it.
target_shown() { reads text "" "$1"; }
# Pastes the address into the menu; the dialog opens with the page's title.
open_dialog_for() {
  offer_text "$1"
  xdotool windowactivate --sync "$win" 2>/dev/null
  press ctrl+v
  wait_until dialog_shown || fail "Ctrl+V of $1 opened no link dialog"
  wait_until reads text Name "$2" || fail "no title for $1: $(read_out | grep Name)"
  xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
}
# From the name field: the "Save in:" choice moves to its last row, "Other folder …".
choose_other_folder() { press Tab Down; }
# From the name field: the button "Choose icon …", then back to the name field.
choose_icon() { press Tab Tab Return; }
back_to_name() { press shift+Tab shift+Tab; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program
wait_for_log "$all_stages"
second_start
wait_menu shown || report

# The portal chooses the folder: its name is shown as is, and the link is saved there.
open_dialog_for "$site/artikel" "Artikel über Links"
choose_other_folder
wait_until portal_call 1 >/dev/null || fail "the portal was not asked for a folder: $(cat "$work/portal.out")"
[ "$(portal_call 1)" = "Ordner für den Link wählen|True|$desktop|" ] || fail "the portal was asked: $(portal_call 1)"
wait_until target_shown "${odd##*/}" || fail "the chosen folder is not the target: $(read_out | grep -A1 combo)"
press shift+Tab Return
saved="$odd/Artikel über Links.url"
wait_until test -f "$saved" || fail "no link saved in the chosen folder: $(find "$desktop" -name '*.url' | tr '\n' ' ')"
[ "$(url_of "$saved")" = "$site/artikel" ] || fail "the saved link holds $(url_of "$saved")"

# The portal chooses the icon: a PNG, taken in ICO form beside the link, named in its file.
portal_answers "$icon"
open_dialog_for "$site/handbuch" "Handbuch"
choose_icon
wait_until portal_call 2 >/dev/null || fail "the portal was not asked for an icon"
[ "$(portal_call 2)" = "Symbol für den Link wählen|False|$HOME|Bilder (*.ico;*.png),Alle Dateien" ] ||
  fail "the portal was asked: $(portal_call 2)"
wait_until blue_icon_shown || fail "the chosen icon is not shown"
back_to_name
press Return
# The folder chosen last time for this menu folder is proposed again.
wait_until test -f "$odd/Handbuch.url" || fail "no link saved with the icon: $(find "$desktop" -name '*.url' | tr '\n' ' ')"
# The link is saved first; its icon is stored beside it and named in it after.
wait_until grep -qF "IconFile=$odd/.symbole/Handbuch.ico" "$odd/Handbuch.url" ||
  fail "the link names no icon: $(cat "$odd/Handbuch.url")"
[ "$(head -c 4 "$odd/.symbole/Handbuch.ico" | od -An -tx1 | tr -d ' ')" = "00000100" ] || fail "no ICO beside the link"

# The portal fails: zenity chooses, started from the target folder, with each argument whole.
printf '{"call_error": "kein Portal"}\n' >"$portal_state"
printf '%s\n' "$second" >"$work/zenity.answer"
open_dialog_for "$site/artikel?seite=2" "Artikel über Links"
choose_other_folder
wait_until test -f "$work/zenity.1" || fail "zenity was not asked for a folder"
zenity_asked 1 --file-selection --title 'Ordner für den Link wählen' --directory "--filename=$odd/" ||
  fail "zenity was asked: $(tr '\0' '|' <"$work/zenity.1")"
wait_until target_shown "${second##*/}" || fail "the folder zenity chose is not the target: $(read_out | grep -A1 combo)"
printf '%s\n' "$icon" >"$work/zenity.answer"
press shift+Tab
choose_icon
wait_until test -f "$work/zenity.2" || fail "zenity was not asked for an icon"
zenity_asked 2 --file-selection --title 'Symbol für den Link wählen' "--filename=$HOME/" '--file-filter=Bilder | *.ico *.png' ||
  fail "zenity was asked: $(tr '\0' '|' <"$work/zenity.2")"
wait_until blue_icon_shown || fail "the icon zenity chose is not shown"
back_to_name
press Return
wait_until test -f "$second/Artikel über Links.url" || fail "no link saved in the folder zenity chose: $(find "$desktop" -name '*.url' | tr '\n' ' ')"
wait_until test -f "$second/.symbole/Artikel über Links.ico" || fail "no icon beside the link zenity's choices made"
[ -z "$(find "$work" -name gemacht)" ] || fail "a shell ran the folder's name"

kill "$clip" 2>/dev/null
kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -TERM "$pid"
wait_for_end
report
