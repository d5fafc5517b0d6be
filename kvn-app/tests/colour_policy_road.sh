#!/usr/bin/env bash
# Colours pinned by the administrator's policy on the Colours page of the settings window, as
# a screen reader and the pointer meet them: both pinned entries show as locked and open no
# colour picker, an entry beside them still opens its own, and the scroll bar's section, which
# differs from the defaults only by the pinned colours, offers no reset. The program reads only
# the system's policy file; the test lays its own into a private mount namespace (an overlay
# on /etc), then maps back to its own user.
set -u
exe="$1"
. "$(dirname "$0")/policy_namespace.sh"
under_policy_text "$exe" 'color_arrow = "#ff0000"\ncolor_slider = "#00aa00"\n'

tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
[ -f /etc/korvelin/policy.toml ] || { fail "the policy is not in place"; report; }
own_display colour-policy
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

sample_desktop Projekte
# A colour of the first section set by the user: that section offers its reset.
printf 'language = "de"\nappearance = "light"\ncolor_text = "#123456"\n' >"$config"
start_settings_window
readable() { /usr/bin/python3 "$tests/atspi_texts.py" Korvelin 2>/dev/null; }
reads() { readable | grep -qF -- "$1"; }
states() { /usr/bin/python3 "$tests/atspi_states.py" Korvelin "push button" "$1" 2>/dev/null; }
enabled() { states "$1" | grep -qw enabled; }
disabled() { local shown; shown=$(states "$1") && ! grep -qw enabled <<<"$shown"; }
named() { readable | grep -c "	$1	"; }

wait_for_log '^Richtlinie: /etc/korvelin/policy\.toml \(color_arrow, color_slider\)$'
focus_settings
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" Farben || fail "no Colours page to choose"
wait_until reads "Akzentfarbe" || fail "the Colours page did not show"

for part in Pfeile Griff; do
  wait_until disabled "$part" || fail "the pinned colour $part is not shown as locked: $(states "$part")"
  readable | grep -qF "	$part	" || fail "no entry $part"
done
enabled Leiste || fail "the colour beside the pinned ones is locked too: $(states Leiste)"
readable | grep -q "^push button	Pfeile	.*" || fail "no Pfeile button"

# A press by the screen reader and a click on each pinned entry open nothing: once the pointer
# on the free entry beside them is seen, both clicks have been handled. A click on the free one
# opens its picker.
before_leiste=$(named Leiste)
for part in Pfeile Griff; do
  /usr/bin/python3 "$tests/atspi_element.py" Korvelin "push button" "$part" press
  read -r px py < <(/usr/bin/python3 "$tests/atspi_element.py" Korvelin "push button" "$part")
  [ -n "${py:-}" ] || { fail "no place of $part"; continue; }
  xdotool mousemove "$px" "$py" click 1
done
read -r lx ly < <(/usr/bin/python3 "$tests/atspi_element.py" Korvelin "push button" Leiste)
xdotool mousemove "$lx" "$ly"
wait_until reads "Fläche der Scrollbar hinter Pfeilen und Griff" || fail "the free entry's help does not show"
reads "Farbcode" && fail "a colour picker opened for a pinned colour"
xdotool click 1
wait_until reads "Farbcode" || fail "the free colour's picker did not open"
[ "$(named Leiste)" -gt "$before_leiste" ] || fail "the open picker is not the free colour's"
xdotool key Escape
wait_until sh -c "! /usr/bin/python3 '$tests/atspi_texts.py' Korvelin 2>/dev/null | grep -qF Farbcode" \
  || fail "the picker did not close"
# The keys are back on the free entry, where a screen reader finds them too; Tab passes the
# pinned entry after it.
focused() { states "$1" | grep -qw focused; }
wait_until focused Leiste || fail "a screen reader finds no focus on the entry that opened the picker: $(states Leiste)"
xdotool key Tab
wait_until focused "Griff beim Ziehen" \
  || fail "a screen reader finds no focus on the entry after the pinned one: $(states 'Griff beim Ziehen')"

# Resets: the user's own colour can be reset, the pinned ones offer nothing.
wait_until reads "Farben: Zurücksetzen" || fail "the section with the user's colour offers no reset"
reads "Scrollbar: Zurücksetzen" && fail "the scroll bar's section offers a reset of pinned colours"
grep -q 'color_arrow\|color_slider' "$config" && fail "a pinned colour went into config.toml: $(cat "$config")"

kill -TERM "$pid"
wait_for_end
report
