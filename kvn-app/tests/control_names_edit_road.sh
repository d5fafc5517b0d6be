#!/usr/bin/env bash
# A file name holding a line break and a tab, with the real program. F2 shows the name on one
# line, each of them as its sign ("␊", "␉"); Return without a change renames nothing, and a
# name edited elsewhere keeps both; so with a C1 control and a line separator, each shown as a
# sign shared with others of its kind. The settings window's sample menu shows the name as the
# menu's rows do, each of them a space: as wide as the same name with spaces.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display control-names-edit
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Ablage"
printf 'x\n' >"$m/Ablage/Plan"
name=$'Zeile\neins\tzwei'
printf 'x\n' >"$m/$name"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nappearance = "light"\n' \
  "$m" >"$config"

start_with_menu
# The rename field as a screen reader reads it, control characters escaped.
field_reads() {
  /usr/bin/python3 "$tests/atspi_texts.py" Korvelin escaped 2>/dev/null | grep -qxF "$(printf 'text\t%s\t%s' "$1" "$1")"
}
shown=$(printf 'Zeile\u240aeins\u2409zwei')
xdotool key Home Down
wait_until row_selected "Zeile eins zwei" || { fail "Down did not select the row of the name"; report; }
xdotool key F2
wait_until field_reads "$shown" ||
  fail "F2 does not show the name on one line with signs: $(/usr/bin/python3 "$tests/atspi_texts.py" Korvelin escaped | grep -m1 $'^text\tZeile')"
xdotool key Return
field_gone() { ! read_out | grep -q $'^text\tZeile'; }
wait_until field_gone || fail "Return did not end the rename"
[ -f "$m/$name" ] || fail "Return without a change renamed the file: $(ls "$m" | od -c | head -n 3)"
read_out | grep -q 'nicht erlaubt' && fail "Return without a change was refused: $(read_out | grep 'nicht erlaubt')"

# Another word in front: the line break and the tab stay.
xdotool key F2
wait_until field_reads "$shown" || fail "F2 again showed no field"
xdotool key Home
xdotool type --delay 50 'Neue '
xdotool key Return
wait_until test -f "$m/Neue $name" ||
  fail "the edited name lost its line break or tab or was refused: $(ls "$m" | od -c | head -n 3); $(read_out | grep 'nicht erlaubt')"

# A C1 control and a line separator: their row shows spaces; F2 shows the shared signs ("\uFFFD",
# "\u2424") and an edit elsewhere keeps both.
other=$'Alt\xc2\x90und\xe2\x80\xa8so'
printf 'x\n' >"$m/$other"
other_row_shown() { read_out | cut -f1,2 | grep -qxF "$(printf 'list item\tAlt und so')"; }
wait_until other_row_shown || fail "no row reads 'Alt und so': $(read_out | grep -m3 Alt | od -c | head -n 4)"
xdotool key Home Down
wait_until row_selected "Alt und so" || fail "Down did not select the row 'Alt und so'"
xdotool key F2
wait_until field_reads "$(printf 'Alt\ufffdund\u2424so')" ||
  fail "F2 does not show the signs: $(/usr/bin/python3 "$tests/atspi_texts.py" Korvelin escaped | grep -m1 $'^text\tAlt')"
xdotool key Home
xdotool type --delay 50 'Neu '
xdotool key Return
wait_until test -f "$m/Neu $other" ||
  fail "the edited name lost its C1 control or line separator or was refused: $(ls "$m" | od -c | head -n 4); $(read_out | grep 'nicht erlaubt')"
rm -f "$m/Neu $other" "$m/$other"

# The sample menu of the settings window: the name beside its twin with spaces, in the first
# level under the Ablage row, ends where the twin does, on one line as tall.
ctl=$(cd "$m" && for f in *; do [ "$f" != Ablage ] && printf '%s' "$f" && break; done)
printf 'x\n' >"$m/${ctl//[$'\n\t']/ }"
second_start --settings
wait_settings_window
read -r _ _ sw_w _ < <(window_box "$sw")
stage_x=$((sw_w - (sw_w * 45 + 50) / 100))
two_alike() {
  python3 "$tests/x11_grab.py" "$work/settings.png" "$sw" 2>/dev/null || return 1
  python3 "$tests/label_ends.py" "$work/settings.png" $((stage_x + 45)) $((stage_x + 195)) 80 160 >"$work/ends"
  [ "$(wc -l <"$work/ends")" -eq 3 ] && [ "$(sed -n 2p "$work/ends" | cut -d' ' -f3-)" = "$(sed -n 3p "$work/ends" | cut -d' ' -f3-)" ]
}
wait_until two_alike ||
  fail "the sample menu does not show the name as its twin with spaces (label top left right tall): $(tr '\n' '|' <"$work/ends")"

kill -TERM "$pid"
wait_for_end
report
