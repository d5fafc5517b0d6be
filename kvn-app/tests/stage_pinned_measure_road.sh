#!/usr/bin/env bash
# A width pinned by the administrator's policy and the stage's measuring handle: with the keys
# on "fit the width to the names", whose handle on the sample menu is that of the width, a drag
# of the handle leaves the pinned width as it is, on the page and in config.toml, while it
# lasts and after it. The program reads only the system's policy file; the test lays its own
# into a private mount namespace (an overlay on /etc), then maps back to its own user.
set -u
exe="$1"
. "$(dirname "$0")/policy_namespace.sh"
under_policy_text "$exe" 'width_max_percent = 120\n'

tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
[ -f /etc/korvelin/policy.toml ] || { fail "the policy is not in place"; report; }
own_display stage-pinned-measure
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

sample_desktop Projekte
printf 'language = "de"\nclose_on_focus_lost = false\nappearance = "light"\n' >"$config"
start_settings_window
wait_for_log '^Richtlinie: /etc/korvelin/policy\.toml \(width_max_percent\)$'
focus_settings
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" "Position und Größe" ||
  fail "no Position and size page to choose"
wait_until read_out_has "check box	Breite an Namen anpassen	" || fail "the Position and size page did not show"

help_line() { read_out | awk -F'\t' '$1 == "label" {line = $2} END {print line}'; }
# The page's value beside its width slider.
page_width() { read_out | awk -F'\t' 'shown {print $2; exit} $1 == "slider" && $2 == "Breite" {shown = 1}'; }
read -r win_x win_y win_w win_h <<<"$(window_box "$sw")"
xdotool mousemove $((win_x + 40)) $((win_y + win_h - 40))
[ "$(page_width)" = "120 %" ] || fail "the page shows the pinned width as $(page_width)"

fit_help="Jede Spalte so breit wie ihr längster Name, höchstens die Breite"
focused_on_fit() { [ "$(help_line)" = "$fit_help" ]; }
# Each Tab waits for the help line to move on (or a moment at most), then looks.
for _ in $(seq 1 30); do
  before=$(help_line)
  [ "$before" = "$fit_help" ] && break
  xdotool key Tab
  moved_on() { [ "$(help_line)" != "$before" ]; }
  wait_seconds=2 wait_until moved_on
done
focused_on_fit || { fail "Tab does not reach the row that fits the width to the names"; report; }

# The stage's handle is the second slider named for the width, after the page's own.
handle_box() { /usr/bin/python3 "$tests/atspi_boxes.py" Korvelin | awk -F'\t' '$1 == "slider" && $2 == "Breite" {box = $3} END {print box}'; }
wait_until prints handle_box || { fail "no width handle on the stage"; report; }
read -r hx hy hw hh <<<"$(handle_box)"
# A reading the program does not answer in time is empty: no sign of a move.
moved() { local shown; shown=$(page_width); [ -n "$shown" ] && [ "$shown" != "120 %" ]; }
xdotool mousemove --sync $((hx + hw / 2)) $((hy + hh / 2))
xdotool mousedown 1
# Outward a pixel at a time, as a hand drags; a drag that moves the width shows on the page
# within moments (and the release may put the pinned value back).
dragged_to=""
for step in $(seq 1 50); do
  xdotool mousemove_relative --sync 1 0
  [ $((step % 5)) -eq 0 ] || continue
  if moved; then dragged_to=$(page_width); break; fi
done
xdotool mouseup 1
[ -z "$dragged_to" ] || fail "a drag of the stage's width handle moves the pinned width to $dragged_to"
moved && fail "after the drag the page shows the pinned width as $(page_width)"
grep -q '^width_max_percent' "$config" && fail "the pinned width went into config.toml: $(grep '^width_max_percent' "$config")"
report
