#!/usr/bin/env bash
# A file whose name looks like markup ("<u>Zeile …"), too long for its row, with the real
# program: the box that a resting pointer brings up shows the name as it is, tag and all, not
# underlined with the tag taken for formatting.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
own_display tooltip-markup
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
: >"$m/<u>Zeile mit einem sehr langen Namen, der im Menü abgeschnitten wird.txt"
for name in Quelle Reise Sonne Tanne Ulme; do : >"$m/$name.txt"; done
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nuse_fading = false\n' \
  "$m" >"$config"

start_with_menu '^\[vorwärmen\] '
read -r rx ry rw rh <<<"$(box "list item" "<u>Zeile")"
[ -n "${rh:-}" ] || { fail "no row of the name: $(read_out)"; report; }
read -r wx wy _ wh <<<"$(window_box "$win")"
pointer_comes_to_rest $((rx + 60)) "$ry" "$rh"

name_lines() {
  python3 "$tests/x11_grab.py" "$work/menu.png" "$win" 2>/dev/null || return 1
  python3 "$tests/row_bands.py" "$work/menu.png" $((rx - wx)) $((rx - wx + 28)) $((ry + rh - wy + 2)) $((wh - 30)) | head -n1
}
tip_shown() { [ "$(name_lines)" -ge 1 ]; }
wait_until tip_shown || { fail "no box came up under the resting pointer"; report; }
run=$(longest_dark_run "$work/menu.png" $((rx - wx)) $((rx - wx + rw)) $((ry + rh - wy + 2)) $((wh - 30)))
[ "${run:-0}" -lt 40 ] || fail "the box underlines the name: a dark line of $run px, the tag '<u>' taken for markup"

kill -TERM "$pid"
wait_for_end
report
