#!/usr/bin/env bash
# "Aktualisiert auf … · Was ist neu?" tells of an update once: the new version started by the
# update watcher tells it, and a restart of it from the tray soon after, while the previous
# version still waited there for the watch to end, told it again; so did the next start after
# a watched run that was killed outright.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool dbus-daemon
. "$tests/tray_support.sh"
window_manager
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
mkdir -p "$HOME/Menu"
: >"$HOME/Menu/Notiz.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nauto_update = false\n' "$HOME/Menu" >"$config"
version=$(grep -aoE -m1 'Korvelin-Version=[0-9][0-9.]*;' "$exe" | head -n1 | tr -d ';' | cut -d= -f2)
[ -n "$version" ] || { fail "no version in the program"; report; }

# The new version is this program under the installed name; the previous one only has to be
# there, recorded as the updater leaves it.
bin="$work/bin"
mkdir -p "$bin"
program="$bin/korvelin"
ln "$exe" "$program" 2>/dev/null || cp "$exe" "$program"
printf 'vorige Version\n' >"$bin/korvelin.old"
record="$XDG_CONFIG_HOME/korvelin/update-ordner.txt"
printf '%s\n' "$bin/korvelin.new" "$bin/korvelin.update" "$bin/korvelin.old" >"$record"
exe="$program"

start_watcher
# This program watches in place of the previous version, which never runs here.
"$program" --update-watch="$version" "$program" 2>"$work/stderr.watch" &
watcher=$!
started_pids+=("$watcher")
wait_for_restarted ""
[ -n "$restarted" ] || { fail "the watcher started no new version"; report; }
pid=$restarted
wait_for_count "$all_stages" 1
wait_for_items 1

notice_read() { read_out | cut -f2 | grep -F "Aktualisiert auf $version"; }
row_read() { read_out | cut -f2 | grep -qxF Notiz.txt; }
# Opens the menu by a second start; what it tells of the update goes to $work/told.
menu_notice() {
  second_start
  wait_menu shown || report
  wait_until row_read || fail "the menu shows no rows"
  notice_read >"$work/told"
  xdotool key Escape
  wait_menu hidden
}
menu_notice
[ -s "$work/told" ] || fail "the first start of the new version tells nothing of the update"

tray click "$(tray_item 1)" "Neu starten" || fail "the tray menu has no restart"
# Not a child of this shell: the watcher started it.
first=$pid
wait_until processes_gone "$first" || fail "the restarting program did not end"
wait_for_restarted "$first"
[ -n "$restarted" ] || { fail "the restart started nothing"; report; }
pid=$restarted
wait_for_count "$all_stages" 2
menu_notice
[ -s "$work/told" ] && fail "the restart tells of the update again: $(cat "$work/told")"
[ -e "$bin/korvelin.old" ] && fail "the previous version is still there after the watch"
grep -qsxF "$bin/korvelin.old" "$record" && fail "the record still lists the previous version"

kill -TERM "$pid"
wait_until processes_gone "$pid" || fail "the restarted program did not end"

# The next update's watched run, killed (an out-of-memory kill, a hard logout) before the
# watch ended: the watcher lets it be, and the next start has nothing new to tell.
printf 'vorige Version\n' >"$bin/korvelin.old"
printf '%s\n' "$bin/korvelin.old" >"$record"
"$program" --update-watch="$version" "$program" 2>"$work/stderr.watch2" &
started_pids+=("$!")
wait_for_restarted "$pid"
[ -n "$restarted" ] || { fail "the second watcher started no new version"; report; }
pid=$restarted
wait_for_count "$all_stages" 3
menu_notice
[ -s "$work/told" ] || fail "the watched run of the next update tells nothing of it"
kill -KILL "$pid"
wait_until processes_gone "$pid" || fail "the killed watched run did not end"
start_program
wait_for_count "$all_stages" 4
menu_notice
[ -s "$work/told" ] && fail "the start after the killed watched run tells of the update again: $(cat "$work/told")"
[ -e "$bin/korvelin.old" ] && fail "the start after the killed watched run keeps the previous version"

kill -TERM "$pid"
wait_until processes_gone "$pid" || fail "the last program did not end"
report
