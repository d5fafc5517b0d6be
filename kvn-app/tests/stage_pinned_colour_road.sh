#!/usr/bin/env bash
# A colour pinned by the administrator's policy, met on the Colours page's stage: the part of
# the sample menu that shows it, pointed at, says in the help line that it cannot be changed,
# as the page's own entry does, and does not offer a click; clicked, it opens no picker, while
# a free part beside it still offers its own. The program reads only the system's
# policy file; the test lays its own into a private mount namespace (an overlay on /etc),
# then maps back to its own user.
set -u
exe="$1"
. "$(dirname "$0")/policy_namespace.sh"
under_policy_text "$exe" 'color_background = "#ffe0a0"\n'

tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
[ -f /etc/korvelin/policy.toml ] || { fail "the policy is not in place"; report; }
own_display stage-pinned-colour
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

sample_desktop Projekte
printf 'language = "de"\nclose_on_focus_lost = false\nappearance = "light"\n' >"$config"
start_settings_window
wait_for_log '^Richtlinie: /etc/korvelin/policy\.toml \(color_background\)$'
focus_settings
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" Farben || fail "no Colours page to choose"
wait_until read_out_has "label	Akzentfarbe	" || fail "the Colours page did not show"

locked_text="Von der Firma festgelegt, hier nicht änderbar."
help_line() { read_out | awk -F'\t' '$1 == "label" {line = $2} END {print line}'; }
# The help line once two readings agree: the pointer's move has been taken.
steady_help() {
  local first second
  first=$(help_line)
  second=$(help_line)
  [ "$first" = "$second" ] && { printf '%s' "$first"; return 0; }
  return 1
}
read -r win_x win_y win_w win_h <<<"$(window_box "$sw")"
stage_x=$((win_w - $(/usr/bin/python3 -c "print(round(0.45 * $win_w))")))
# Down the first level of the sample, 60 px in from its leading edge (12 px from the
# sample's): header, rows and the background below them; each point's help line once it
# names something.
: >"$work/helps"
for y in $(seq 50 8 250); do
  xdotool mousemove $((win_x + stage_x + 12 + 60)) $((win_y + 12 + y))
  line=$(wait_seconds=5 wait_until steady_help)
  printf '%s %s\n' "$y" "$line" >>"$work/helps"
done
grep -q ' Hintergrund: klicken, um die Farbe zu ändern$' "$work/helps" &&
  fail "the pinned background of the sample offers a click: $(grep Hintergrund "$work/helps" | head -n1)"
grep -q " Schrift: klicken, um die Farbe zu ändern$" "$work/helps" ||
  fail "the free text colour of the sample offers no click: $(tr '\n' '|' <"$work/helps")"
locked_at=$(grep -F " $locked_text" "$work/helps" | head -n1 | cut -d' ' -f1)
[ -n "$locked_at" ] || fail "no part of the sample says that its colour is pinned: $(tr '\n' '|' <"$work/helps")"

if [ -n "$locked_at" ]; then
  xdotool mousemove $((win_x + stage_x + 12 + 60)) $((win_y + 12 + locked_at))
  says_locked() { [ "$(help_line)" = "$locked_text" ]; }
  wait_until says_locked || fail "the pinned part's help does not show again"
  xdotool click 1
  wait_for_log '^Farbe von der Firma festgelegt, nicht änderbar: color_background$' ||
    fail "the click on the pinned part was not refused"
  read_out_has "text	Farbcode	#ffe0a0" && fail "a colour picker opened for the pinned background"
fi
report
