#!/usr/bin/env bash
# A folder dialog open (zenity, as no portal answers) when the real program ends, by a quit or
# by a restart: the dialog ends with it, instead of staying on the screen with a choice that
# would go nowhere.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
need_tools Xvfb openbox xdotool
own_display chooser-end
window_manager --config-file /dev/null
# No session bus: the file-chooser portal cannot answer.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"

# The dialog stand-in: its pid in zenity.pid, open until it is ended.
mkdir -p "$work/bin"
cat >"$work/bin/zenity" <<ZEN
#!/bin/sh
echo \$\$ >"$work/zenity.neu"
mv "$work/zenity.neu" "$work/zenity.pid"
exec sleep 120
ZEN
chmod +x "$work/bin/zenity"
export PATH="$work/bin:$PATH"
printf 'language = "de"\nroot = "%s"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$work/fehlt" >"$config"

# The menu's notice of the missing folder offers another (F6, Return): the folder dialog opens.
open_dialog() {
  rm -f "$work/zenity.pid"
  second_start
  wait_menu shown "after a second start" || report
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
  wait_until sh -c "[ \"\$(xdotool getwindowfocus)\" = '$win' ]" || fail "the menu did not get the keyboard"
  xdotool key --delay 60 F6 Return
  wait_until test -s "$work/zenity.pid" || { fail "no folder dialog opened"; report; }
  dialog=$(cat "$work/zenity.pid")
  started_pids+=("$dialog")
}
dialog_gone() { ! kill -0 "$dialog" 2>/dev/null; }

start_program
wait_for_log "$all_stages"
open_dialog
first=$pid
second_start --task quit
pid=$first
wait_for_end
wait_until dialog_gone || fail "the folder dialog stayed open after the quit"

start_program
wait_for_count "$all_stages" 2
open_dialog
first=$pid
second_start --task restart
pid=$first
wait_for_end
wait_until dialog_gone || fail "the folder dialog stayed open after the restart"
wait_for_restarted "$first"
wait_for_count "$all_stages" 3
kill -TERM "$restarted"
report
