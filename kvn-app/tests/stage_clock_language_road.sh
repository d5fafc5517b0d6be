#!/usr/bin/env bash
# The date on the stage's sample taskbar follows the language chosen in the settings window at
# once: German writes it as 04.01.2027, English as 2027-01-04, so within one minute the clock
# looks different after the switch, and alike again once German is back.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display stage-clock-language
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

sample_desktop Projekte
printf 'language = "de"\nclose_on_focus_lost = false\nappearance = "light"\n' >"$config"

start_settings_window
focus_settings
read -r win_x win_y win_w win_h <<<"$(window_box "$sw")"
# The pointer on the sidebar, away from every setting.
xdotool mousemove $((win_x + 40)) $((win_y + win_h - 40))
# The clock in the trailing corner of the General page's sample taskbar.
clock_picture() {
  /usr/bin/python3 "$tests/x11_grab.py" "$work/$1.png" "$sw" 2>/dev/null || return 1
  /usr/bin/python3 "$tests/png_region.py" "$work/$1.png" $((win_w - 140)) $((win_h - 140)) 124 84 >"$work/$1.clock"
}
alike() { cmp -s "$work/$1.clock" "$work/$2.clock"; }
minute() { echo $(($(date +%s) / 60)); }

# A minute that turns meanwhile changes the clock on its own: then the round is tried again.
english_clock() { clock_picture en && ! alike de en; }
german_clock() { clock_picture back && alike de back; }
shown=""
for round in 1 2 3; do
  start=$(minute)
  wait_until clock_picture de || fail "no picture of the settings window"
  choose_language Sprache English General
  wait_seconds=10 wait_until english_clock
  choose_language Language Deutsch Allgemein
  wait_seconds=10 wait_until german_clock
  [ "$(minute)" = "$start" ] || continue
  shown=1
  alike de en && fail "the stage's clock shows the German date after the switch to English"
  alike de back || fail "the stage's clock differs from before after the switch back to German"
  break
done
[ -n "$shown" ] || fail "three rounds each crossed a minute"
report
