#!/usr/bin/env bash
# An additional menu whose folder lies on a drive that does not answer, chosen under
# "Einstellungen für" with the count at the bottom on: the sample menu's "Ordner antwortet
# nicht" stands clear above its footer's "0 Einträge". The sample's level had no room for the
# line, so the two texts were drawn over each other.
set -u
# The dead drive is mounted where only this test sees it (as in dead_mount_road.sh).
if [ -z "${KVN_OWN_MOUNTS:-}" ] && [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
  KVN_OWN_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_fuse
need_pyatspi
own_display stage-dead-menu-notice
window_manager
own_session_bus
own_accessibility_bus

# Every call on the drive blocks while the file "dead" exists (two minutes at most).
drive="$work/drives/Zwei"
dead="$work/dead"
mkdir -p "$HOME/Menü" "$HOME/Eins" "$drive"
touch "$dead"
start_blocking_drive "$drive" "$dead" all zwei.txt
cat >"$config" <<TOML
root = "$HOME/Menü"
language = "de"
close_on_focus_lost = false
show_count_of_elements_below = true
other_roots = [{ path = "$HOME/Eins", name = "Eins" }, { path = "$drive", name = "Zwei" }]
TOML

start_settings_window
focus_settings
click_on "page tab" "Kopf und Fuß"
click_on "combo box" "Einstellungen für"
click_on "list item" "Zwei"
# The pointer off the window: no setting under it plays its demonstration on the sample.
xdotool mousemove 0 0

# The red notice's box on the stage (the window's right half), then the grey ink inside it.
notice() {
  local width
  width=$(window_box "$sw" | cut -d' ' -f3)
  /usr/bin/python3 "$tests/x11_grab.py" "$work/window.png" "$sw" 2>/dev/null &&
    /usr/bin/python3 "$tests/notice_clear_of_ink.py" "$work/window.png" $((width / 2))
}
clear_of_grey() { local out; out=$(notice) || return 1; [ "$(tail -n1 <<<"$out")" = 0 ]; }
wait_until notice >/dev/null || { fail "the sample menu shows no notice for the dead folder of Zwei"; report; }
wait_until clear_of_grey ||
  fail "the notice of the sample menu lies over other text: $(notice | tr '\n' ' ')(its box, then the grey pixels in it)"

kill -TERM "$pid"
wait_until main_thread_ended "$pid" || fail "the program did not end on SIGTERM"
report
