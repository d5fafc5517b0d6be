#!/usr/bin/env bash
# The feedback window keeps its form inside its width, under openbox with its frame: in German
# at the smallest width the window lets the user drag it to, and in Greek at the width it first
# opens with, the option "attach the log" has a label longer than the form is wide. Every field, option
# and button a screen reader finds lies within the window, Send among them, and the options'
# labels show whole (on a second line where need be) instead of running past the window's edge.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display feedback-width
window_manager
own_session_bus
own_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

mkdir -p "$HOME/Desktop"
form_window() { xdotool search --onlyvisible --class '^korvelin$' 2>/dev/null | head -n1; }
# The shown elements of the active window that leave the window's box "x y width height" ($1),
# one a line; none when all lie within it.
outside() {
  local wx wy ww wh
  read -r wx wy ww wh <<<"$1"
  /usr/bin/python3 "$tests/atspi_boxes.py" Korvelin 2>/dev/null |
    awk -F'\t' -v l="$wx" -v r=$((wx + ww)) '
      $1 ~ /^(text|check box|push button|label|link)$/ {
        split($3, b, " ")
        if (b[3] > 0 && (b[1] < l || b[1] + b[3] > r)) print $1 " \"" $2 "\" at " $3
      }'
}
# Whether the form has settled at the window's size: the buttons were laid out there.
buttons_laid() { [ "$(/usr/bin/python3 "$tests/atspi_boxes.py" Korvelin 2>/dev/null | grep -c $'^push button\t')" -ge 3 ]; }

# Language, and the size the window is given ("" keeps the size it opens with).
for case in "el " "de 360x415"; do
  read -r language size <<<"$case"
  printf 'root = "%s"\nlanguage = "%s"\nauto_update = false\n' "$HOME/Desktop" "$language" >"$config"
  rm -f "$log"
  start_program --task feedback
  wait_for_log "$all_stages" || report
  wait_until prints form_window || { fail "no feedback window ($language)"; report; }
  fwin=$(form_window)
  xdotool windowactivate --sync "$fwin" 2>/dev/null || xdotool windowfocus --sync "$fwin"
  if [ -n "$size" ]; then
    xdotool windowsize "$fwin" "${size%x*}" "${size#*x}"
    # The width may stop at the least the window's rows allow.
    sized() { window_box "$fwin" | awk -v w="${size%x*}" -v h="${size#*x}" '$3 < 460 && $3 >= w && $4 == h {ok = 1} END {exit !ok}'; }
    wait_until sized || fail "the window did not take the size $size: $(window_box "$fwin")"
  fi
  wait_until buttons_laid || fail "no buttons read in the feedback window ($language)"
  box=$(window_box "$fwin")
  wait_seconds=10 wait_until prints_nothing outside "$box" ||
    fail "in $language at $(cut -d' ' -f3,4 <<<"$box"), past the window's edge: $(outside "$box" | tr '\n' '|')"
  kill -TERM "$pid"
  wait_for_end
done
report
