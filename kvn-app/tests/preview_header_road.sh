#!/usr/bin/env bash
# The preview window's header with the real program, whose window is made over several turns:
# Space on a file and on a member of a ZIP archive shows "Öffnen" as a button of its own, left
# of the copy and close buttons and inside the window, as a screen reader finds it; the window's
# markup logs no error while it is made. A default application with a long name leaves the
# title its room and the copy and close buttons inside the window.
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
printf 'Name,Wert\nAnton,1\n' >"$m/Tabelle.csv"
long_name="Tabellenkalkulation mit einem sehr langen Namen für Fortgeschrittene"
mkdir -p "$XDG_DATA_HOME/applications"
printf '[Desktop Entry]\nType=Application\nName=%s\nExec=true %%f\nMimeType=text/csv;\n' "$long_name" \
  >"$XDG_DATA_HOME/applications/tabellen.desktop"
printf '[Default Applications]\ntext/csv=tabellen.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"
printf 'root = "%s"\nlanguage = "de"\nspace_preview = "builtin"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --delay 80 "$@"; }
preview_window() { xdotool search --onlyvisible --name "^Vorschau: $1\$" 2>/dev/null | head -n1; }
# The open button of the preview $1 lies inside its window and ends left of the copy button,
# which ends left of the close button. The window's box is read as the buttons' are, through
# the accessibility bus: the window manager's own figure may be a move ahead of it.
header_in_order() {
  local px py pw_width ox oy ow cx cw sx sw
  [ -n "$(preview_window "$1")" ] || return 1
  read -r px py pw_width _ < <(box frame "Vorschau: $1")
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

# Down over the archive's member leaves it: back to the top level's table.
press space
wait_until prints_nothing preview_window innen.txt || fail "Space did not close the preview of innen.txt"
press Left
wait_until row_selected Archiv.zip || fail "Left did not go back to Archiv.zip"
press Down
wait_until row_selected Tabelle.csv || fail "Down did not select Tabelle.csv"
press space
wait_until prints preview_window Tabelle.csv || fail "Space did not preview Tabelle.csv"
named_open() { read_out | grep -qF "Öffnen mit $long_name"; }
wait_until named_open || fail "the open button does not name the default application: $(read_out | grep 'push button')"
# The title keeps at least a few letters' room: 60 px.
title_shown() { local w; read -r _ _ w _ < <(box label Tabelle.csv); [ "${w:-0}" -ge 60 ]; }
wait_until header_in_order Tabelle.csv || fail "with a long application name the header leaves the window: $(header_boxes)"
title_shown || fail "with a long application name the title has no room: $(box label Tabelle.csv)"

grep -F "PreviewWindow.qml" "$log" && fail "the preview's markup logged errors"

kill -TERM "$pid"
wait_for_end
report
