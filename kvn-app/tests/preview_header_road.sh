#!/usr/bin/env bash
# The preview window's header with the real program, whose window is made over several turns:
# Space on a file and on a member of a ZIP archive shows "Öffnen" as a button of its own, left
# of the copy and close buttons and inside the window, as a screen reader finds it; the window's
# markup logs no error while it is made.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon xwininfo
own_display preview-header
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
printf 'eins\nzwei\n' >"$m/Anton.txt"
/usr/bin/python3 - "$m/Archiv.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("innen.txt", "aus dem Archiv\n")
PY
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --delay 80 "$@"; }
preview_window() { xdotool search --onlyvisible --name "^Vorschau: $1\$" 2>/dev/null | head -n1; }
# The open button of the preview $1 lies inside its window and ends left of the copy button,
# which ends left of the close button.
header_in_order() {
  local pw px py pw_width ox oy ow cx cw sx sw
  pw=$(preview_window "$1")
  [ -n "$pw" ] || return 1
  read -r px py pw_width _ < <(window_box "$pw")
  read -r ox oy ow _ < <(box "push button" "Öffnen")
  read -r cx _ cw _ < <(box "push button" "Text kopieren")
  read -r sx _ sw _ < <(box "push button" "Vorschau schließen")
  [ -n "${sw:-}" ] && [ "$ow" -gt 0 ] && [ "$ox" -ge "$px" ] && [ "$oy" -ge "$py" ] &&
    [ $((ox + ow)) -le "$cx" ] && [ $((cx + cw)) -le "$sx" ] && [ $((sx + sw)) -le $((px + pw_width)) ]
}
header_boxes() { for name in "Öffnen" "Text kopieren" "Vorschau schließen"; do printf '%s: %s; ' "$name" "$(box "push button" "$name")"; done; }

press Down
wait_until row_selected Anton.txt || fail "Down did not select Anton.txt"
press space
wait_until prints preview_window Anton.txt || fail "Space did not preview Anton.txt"
wait_until header_in_order Anton.txt || fail "the header of the preview of Anton.txt overlaps: $(header_boxes)"
press space
wait_until prints_nothing preview_window Anton.txt || fail "Space did not close the preview"

press Down
wait_until row_selected Archiv.zip || fail "Down did not select Archiv.zip"
press Right
wait_until row_selected innen.txt || fail "Right did not open the archive on innen.txt"
press space
wait_until prints preview_window innen.txt || fail "Space did not preview the member innen.txt"
wait_until header_in_order innen.txt || fail "the header of the preview of innen.txt overlaps: $(header_boxes)"

grep -F "PreviewWindow.qml" "$log" && fail "the preview's markup logged errors"

kill -TERM "$pid"
wait_for_end
report
