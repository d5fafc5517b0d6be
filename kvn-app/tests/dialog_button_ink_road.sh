#!/usr/bin/env bash
# The caption of every button of the link dialog and of the copy-or-move question stands out of
# the button's fill well enough to read (4.5:1), the highlighted one too: on a light and a dark
# desktop, with the desktop's own accent (a light yellow and a mid orange too), while the pointer
# rests on a button, while one is held down and while one has the keyboard.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send xclip
need_python_xlib
need_pyatspi
own_display dialog-button-ink
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
scheme_is 2
start_portal_stand_in
. "$tests/link_support.sh"
start_link_site

m="$work/menu"
mkdir -p "$m/Ablage" "$work/quelle"
printf 'alt\n' >"$m/Ablage/Brief.txt"
printf 'neu\n' >"$work/quelle/Brief.txt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
# The desktop's scheme (1 dark, 2 light) and accent ("R, G, B" in 0..1, or none), announced.
desktop_look() {
  local accent=""
  [ -n "${2:-}" ] && accent=", \"org.freedesktop.appearance accent-color\": [\"(ddd)\", [$2]]"
  printf '{"settings": {"org.freedesktop.appearance color-scheme": ["u", %s]%s}}\n' "$1" "$accent" >"$portal_state"
  for key in color-scheme accent-color; do
    reads=$(grep -c "\"$key\"" "$portal_calls")
    dbus-send --session --dest=org.freedesktop.portal.Desktop --type=method_call /org/freedesktop/portal/desktop \
      org.korvelin.Test.PortalMock.EmitSettingChanged string:org.freedesktop.appearance string:$key
    read_again() { [ "$(grep -c "\"$key\"" "$portal_calls")" -gt "$reads" ]; }
    wait_until read_again || fail "the new $key was not read"
  done
}
# The captions of the dialog's buttons with a text, one a line; the link dialog's icon tile and
# reload button are pictures.
buttons() {
  /usr/bin/python3 "$tests/atspi_boxes.py" Korvelin 2>/dev/null |
    awk -F'\t' '$1 == "push button" && $2 != "Eigenes Symbol wählen" && $2 != "Symbol neu laden" {print $2}'
}
# The buttons of $dialog whose caption stands out of its fill by less than 4.5:1, each with
# its ratio; nothing once every one reads.
faint_buttons() {
  local name bx by bw bh wx wy ratio
  /usr/bin/python3 "$tests/x11_grab.py" "$work/dialog.png" "$dialog" 2>/dev/null || { echo "no picture"; return; }
  read -r wx wy _ _ <<<"$(window_box "$dialog")"
  while IFS= read -r name; do
    read -r bx by bw bh <<<"$(box "push button" "$name")"
    [ -n "${bh:-}" ] || continue
    ratio=$(/usr/bin/python3 "$tests/ink_contrast.py" "$work/dialog.png" \
      $((bx - wx + 3)) $((by - wy + 3)) $((bw - 6)) $((bh - 6)) ratio)
    awk -v r="${ratio:-0}" 'BEGIN {exit !(r >= 4.5)}' || echo "$name ($ratio)"
  done <<<"$(buttons)"
}
all_readable() { [ -n "$(buttons)" ] && [ -z "$(faint_buttons)" ]; }
# Every button of $dialog readable at rest, under the pointer, held down and with the keyboard.
check_buttons() {
  local look="$1" name bx by bw bh
  xdotool mousemove 0 0
  wait_until all_readable || fail "$look: faint buttons $(faint_buttons | tr '\n' ' ')"
  while IFS= read -r name; do
    read -r bx by bw bh <<<"$(box "push button" "$name")"
    [ -n "${bh:-}" ] || continue
    xdotool mousemove $((bx + bw / 2)) $((by + bh / 2))
    wait_until all_readable || fail "$look, pointer on $name: faint buttons $(faint_buttons | tr '\n' ' ')"
    # Held down, then let go beside the button, which leaves it unclicked.
    xdotool mousedown 1
    wait_until all_readable || fail "$look, $name held down: faint buttons $(faint_buttons | tr '\n' ' ')"
    xdotool mousemove 0 0 mouseup 1
  done <<<"$(buttons)"
  xdotool windowactivate --sync "$dialog" 2>/dev/null
  xdotool key Tab
  wait_until all_readable || fail "$look, after Tab: faint buttons $(faint_buttons | tr '\n' ' ')"
  xdotool key shift+Tab
}
check_looks() {
  desktop_look 2
  check_buttons "$1 on a light desktop"
  desktop_look 1
  check_buttons "$1 on a dark desktop"
  desktop_look 2 "1, 0.85, 0"
  check_buttons "$1 on a light desktop with a yellow accent"
  desktop_look 1 "1, 0.85, 0"
  check_buttons "$1 on a dark desktop with a yellow accent"
  desktop_look 2 "1, 0.5, 0"
  check_buttons "$1 on a light desktop with an orange accent"
  desktop_look 2
}

start_with_menu
read -r rx ry rw rh < <(box 'list item' 'Ablage')
read -r wx wy _ _ < <(window_box "$win")
/usr/bin/python3 "$tests/xdnd_source.py" "$win" $((rx - wx + rw / 2)) $((ry - wy + rh / 2)) "$work/quelle/Brief.txt" \
  >"$work/xdnd.out" 2>&1 || fail "the drop on Ablage was not finished: $(cat "$work/xdnd.out")"
wait_until prints titled 'Kopieren oder verschieben' || { fail "no copy-or-move question"; report; }
dialog=$(titled 'Kopieren oder verschieben')
check_looks "the copy-or-move question"
xdotool windowactivate --sync "$dialog" 2>/dev/null
xdotool key Escape
wait_until prints_nothing titled 'Kopieren oder verschieben' || fail "Escape left the copy-or-move question open"
[ "$(cat "$m/Ablage/Brief.txt")" = alt ] || fail "a button was clicked: Ablage/Brief.txt now holds $(cat "$m/Ablage/Brief.txt")"

need_menu "after the copy-or-move question"
offer_text "$site/handbuch"
focus_menu
xdotool key ctrl+v
wait_until dialog_shown || { fail "Ctrl+V with an address opened no link dialog"; report; }
dialog=$(dialog_window)
check_looks "the link dialog"
xdotool windowactivate --sync "$dialog" 2>/dev/null
xdotool key Escape
wait_until dialog_hidden || fail "Escape left the link dialog open"

kill -TERM "$pid"
wait_for_end
report
