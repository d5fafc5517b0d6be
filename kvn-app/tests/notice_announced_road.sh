#!/usr/bin/env bash
# A level's notice with an action (the offer to undo a move to the trash or a rename) is heard
# by a screen reader when it appears, once, as a notice without an action is, read through
# AT-SPI as a screen reader reads it.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xclip
own_display notice-announced
window_manager --config-file /dev/null
own_session_bus
listen_to_announcements

m="$work/menu"
mkdir -p "$m"
for name in Anton Berta; do printf 'x\n' >"$m/$name.txt"; done
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }

# Without an action: the copy's notice, as it always was.
press Down
wait_until row_selected Anton.txt || fail "Down did not select Anton.txt"
press ctrl+c
wait_for_announcement '^„Anton\.txt“ kopiert – im Dateimanager einfügen$'

press Down
wait_until row_selected Berta.txt || fail "Down did not select Berta.txt"
press Delete Delete
wait_until test ! -e "$m/Berta.txt" || fail "Delete twice did not move Berta.txt to the trash"
wait_for_announcement '^„Berta\.txt“ liegt im Papierkorb · Rückgängig'

# One notice with an action after another.
press Home
wait_until row_selected Anton.txt || fail "Home did not select Anton.txt"
press F2
xdotool type --window "$win" --delay 80 Adam
press Return
wait_until test -f "$m/Adam.txt" || fail "F2 did not rename Anton.txt"
wait_for_announcement '^„Anton\.txt“ in „Adam\.txt“ umbenannt · Rückgängig'
[ "$(grep -c '^„Berta\.txt“ liegt im Papierkorb' "$work/announced")" -eq 1 ] ||
  fail "the trash notice was not heard once: $(cat "$work/announced")"

kill -TERM "$pid"
wait_for_end
report
