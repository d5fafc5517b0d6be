#!/usr/bin/env bash
# Emphasis written with underscores in a Markdown note ("_betont_") shows slanted in the
# preview, as the same words between stars do, not underlined as if they were a link.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display preview-markdown-emphasis
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
printf 'Erst _betont und schräg geschrieben_ dann.\n\nZwei __stark und fett geschrieben__ hier.\n' >"$m/notiz.md"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
xdotool key --window "$win" --delay 80 Down space
wait_until previewing notiz.md || { fail "Space opened no preview of notiz.md"; report; }
preview=$(xdotool search --onlyvisible --name '^Vorschau: notiz.md$' | head -n1)
for line in 'Erst betont und schräg geschrieben dann.' 'Zwei stark und fett geschrieben hier.'; do
  shown() { box label "$line" >/dev/null; }
  wait_until shown || { fail "the preview shows no line '$line': $(read_out | grep -F geschrieben)"; continue; }
  run=$(underline_of "$line" "$preview") || fail "no picture of the preview"
  [ "${run:-0}" -lt 25 ] || fail "the preview underlines '$line' (a dark line of $run px): underscores taken for an underline"
done
report
