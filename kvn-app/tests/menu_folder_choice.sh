#!/usr/bin/env bash
# A menu folder that cannot be read offers another: the notice's button (F6, Return) opens the
# folder dialog — here zenity, as no portal answers — and the chosen folder becomes the main
# menu's folder in config.toml, other keys kept, and the program starts over with it. The
# folder's name ends in a blank, which stays: zenity answers the path and a line feed.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
need_tools Xvfb openbox xdotool
own_display folder-choice
window_manager --config-file /dev/null
# No session bus: the file-chooser portal cannot answer.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"

chosen="$work/Gewählt "
mkdir -p "$chosen/Drinnen"
mkdir -p "$work/bin"
cat >"$work/bin/zenity" <<ZEN
#!/bin/sh
for arg in "\$@"; do printf '%s\0' "\$arg"; done >"$work/zenity.part"
mv "$work/zenity.part" "$work/zenity.args"
printf '%s\n' "$chosen"
ZEN
chmod +x "$work/bin/zenity"
export PATH="$work/bin:$PATH"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\nopen_delay_ms = 123\n' "$work/fehlt" >"$config"

start_program
first=$pid
wait_for_log "$all_stages"
second_start
wait_menu shown "after a second start" || report
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
for _ in $(seq 1 300); do [ "$(xdotool getwindowfocus)" = "$win" ] && break; sleep 0.1; done
xdotool key --window "$win" --delay 60 F6 Return

for _ in $(seq 1 600); do [ -f "$work/zenity.args" ] && break; sleep 0.1; done
expected=$(printf '%s\0' --file-selection --title 'Ordner für das Hauptmenü wählen' --directory "--filename=$HOME/" | od -c)
[ "$(od -c <"$work/zenity.args" 2>/dev/null)" = "$expected" ] ||
  fail "zenity was asked: $(tr '\0' '|' <"$work/zenity.args" 2>/dev/null)"

pid=$first; wait_for_end
grep -qx 'Beendet: Neustart' "$log" || fail "no restart after the folder was chosen"
grep -qx "root = \"$chosen\"" "$config" || fail "root not written: $(cat "$config")"
grep -qx 'open_delay_ms = 123' "$config" || fail "another key was lost: $(cat "$config")"
wait_for_restarted "$first"
wait_for_count "$all_stages" 2
pid=$restarted
second_start
wait_menu shown "after the restart" || report
pid=$restarted
second_start --task quit
report
