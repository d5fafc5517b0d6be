#!/usr/bin/env bash
# The sample menu of a Hebrew settings window, with the real program: the window mirrors its
# columns, and the stage beside the pages mirrors itself, so its texts stand at their
# right-hand ends as in the real menu: the help line under the sample ends at the stage's
# right edge instead of starting at its left one.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display stage-rtl-texts
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
sample_desktop Ordner
printf 'language = "he"\nroot = "%s"\nclose_on_focus_lost = false\n' "$HOME/Schreibtisch" >"$config"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program --settings
wait_for_log "$all_stages" || report
title=$(printf '\u05d4\u05d2\u05d3\u05e8\u05d5\u05ea')
wait_settings_window "$title"

# The stage fills the window from its left edge up to the page area.
page_panel() { read_out | awk -F'\t' '$1 == "panel" {print $2; exit}'; }
wait_until prints page_panel || { fail "no page shows"; report; }
read -r px _ <<<"$(box panel "$(page_panel)")"
read -r wx _ _ wh <<<"$(window_box "$sw")"
stage_width=$((px - wx))

grab() { python3 "$tests/x11_grab.py" "$work/window.png" "$sw" 2>/dev/null; }
# The help line's text, 16 px in from the window's left edge, in the stage's last 56 px.
help_right_end() {
  grab || return 1
  python3 "$tests/ink_spans.py" "$work/window.png" 16 $((wh - 56)) $((stage_width - 16)) 56 12 | tail -n1 | awk '{print $2}'
}
help_at_right() { local r; r=$(help_right_end); [ -n "$r" ] && [ "$r" -ge $((stage_width - 6)) ]; }
wait_until help_at_right || fail "the stage's help line ends at x $(help_right_end), not at the stage's right edge $stage_width"

kill -TERM "$pid"
wait_for_end
report
