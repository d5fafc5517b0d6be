#!/usr/bin/env bash
# A name too long for its row, read in the box that a resting pointer brings up, with the real
# program: the row ends in an ellipsis, and the box below it shows the name whole, wrapped over
# the lines it needs at the level's widest (four with this machine's fonts), not cut after two.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
own_display tooltip-names
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
long="Protokoll der Jahreshauptversammlung des Vereins für Heimatkunde und Denkmalpflege 2026 – Entwurf mit Anmerkungen des Vorstands.odt"
: >"$m/$long"
# Files only, after it in the order: their light icons leave the box's left edge the only ink there.
for name in Quelle Reise Sonne Tanne Ulme Vogel Wolke; do : >"$m/$name.txt"; done
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nuse_fading = false\n' \
  "$m" >"$config"

start_with_menu '^\[vorwärmen\] '
read -r rx ry _ rh <<<"$(box "list item" "Protokoll")"
[ -n "${rh:-}" ] || { fail "no row of the long name: $(read_out)"; report; }
read -r wx wy _ wh <<<"$(window_box "$win")"
pointer_comes_to_rest $((rx + 60)) "$ry" "$rh"

# The lines of dark text at the box's left, under the row: the name's (the path is grey).
name_lines() {
  python3 "$tests/x11_grab.py" "$work/menu.png" "$win" 2>/dev/null || return 1
  python3 "$tests/row_bands.py" "$work/menu.png" $((rx - wx)) $((rx - wx + 28)) $((ry + rh - wy + 2)) $((wh - 30)) | head -n1
}
tip_shown() { [ "$(name_lines)" -ge 1 ]; }
wait_until tip_shown || { fail "no box came up under the resting pointer"; report; }
# More than two lines: the name is whole whatever the fonts' widths make of its wrap.
whole_name() { [ "$(name_lines)" -ge 3 ]; }
wait_seconds=5 wait_until whole_name || fail "the box shows $(name_lines) lines of the name, 3 or more expected"

kill -TERM "$pid"
wait_for_end
report
