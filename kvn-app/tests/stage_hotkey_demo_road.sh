#!/usr/bin/env bash
# A new hot key captured on the General page while its row has the keys: the stage's key-cap
# demo, played again by its replay button, presses the new keys (Strg Alt K), as it does when
# the row is reached afresh, not the keys the row had when it was reached (Strg Win M).
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display stage-hotkey-demo
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

sample_desktop Projekte
printf 'language = "de"\nclose_on_focus_lost = false\nappearance = "light"\n' >"$config"
start_settings_window
focus_settings
read -r win_x win_y win_w win_h <<<"$(window_box "$sw")"
xdotool mousemove $((win_x + 40)) $((win_y + win_h - 40))
stage_w=$(/usr/bin/python3 -c "print(round(0.45 * $win_w))")
stage_x=$((win_w - stage_w))
# The sample area above its taskbar, whose clock moves on.
stage_picture() {
  /usr/bin/python3 "$tests/x11_grab.py" "$work/$1.png" "$sw" 2>/dev/null || return 1
  /usr/bin/python3 "$tests/png_region.py" "$work/$1.png" "$stage_x" 12 "$((stage_w - 16))" "$((win_h - 12 - 56 - 60))" >"$work/$1.stage"
}
alike() { cmp -s "$work/$1.stage" "$work/$2.stage"; }
focused() { /usr/bin/python3 "$tests/atspi_boxes.py" Korvelin focused 2>/dev/null | cut -f1,2; }
replay_offered() { /usr/bin/python3 "$tests/atspi_boxes.py" Korvelin 2>/dev/null | grep -q "^push button	↻	"; }
# The demo's end pose: its replay offered and the stage still.
ended() { replay_offered && stage_picture "$1.a" && stage_picture "$1" && alike "$1.a" "$1"; }

row="push button	Menü öffnen und schließen: Strg+Win+M"
for _ in $(seq 1 10); do
  [ "$(focused)" = "$row" ] && break
  xdotool key Tab
  wait_seconds=2 wait_until prints focused
done
[ "$(focused)" = "$row" ] || { fail "Tab does not reach the hot key: $(focused)"; report; }
xdotool key Return
capturing() { [ "$(focused)" = "push button	Menü öffnen und schließen: Kürzel drücken …" ]; }
wait_until capturing || fail "Return on the hot key does not capture: $(focused)"
xdotool key ctrl+alt+k
wait_until config_setting_is hotkey control+alt+KeyK || { fail "the new hot key was not taken: $(config_setting hotkey)"; report; }
new_row="push button	Menü öffnen und schließen: Strg+Alt+K"
[ "$(focused)" = "$new_row" ] || fail "the keys left the hot key's row: $(focused)"

# Played again with the keys still on the row.
wait_until replay_offered || { fail "the key-cap demo offers no replay"; report; }
/usr/bin/python3 "$tests/atspi_press.py" Korvelin "push button" "↻" || fail "no replay to press"
gone() { ! replay_offered; }
wait_seconds=10 wait_until gone
wait_until ended replayed || fail "the replayed demo does not come to its end pose"

# The row reached afresh: its demo types the keys as they are now.
xdotool key shift+Tab
left_row() { local now; now=$(focused); [ -n "$now" ] && [ "$now" != "$new_row" ]; }
wait_until left_row || fail "Shift+Tab does not leave the hot key's row"
xdotool key Tab
on_row() { [ "$(focused)" = "$new_row" ]; }
wait_until on_row || fail "Tab does not come back to the hot key's row: $(focused)"
wait_seconds=10 wait_until gone
wait_until ended fresh || fail "the demo of the row reached afresh does not come to its end pose"
alike replayed fresh || fail "the replayed key-cap demo does not press the new hot key Strg+Alt+K"
report
