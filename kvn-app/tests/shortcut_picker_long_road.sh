#!/usr/bin/env bash
# A shortcut of four modifiers reads longer than its box on the settings pages: its text stays
# inside the box, where it ran out of both sides and over the "Entfernen" beside it. The
# shortcut for links on the Interaction page and the main hot key on the General page.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_pyatspi
own_display shortcut-picker-long
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Menü"
cat >"$config" <<TOML
language = "de"
root = "$HOME/Menü"
hotkey = "control+alt+shift+super+KeyM"
link_hotkey = "control+alt+shift+super+KeyL"
TOML
start_settings_window
focus_settings

# The columns of the picker's row that hold ink, from 12 px before its box to 3 px after it
# (the button beside it starts 6 px after), as "LEFT RIGHT" runs; the box's own columns first.
picker_ink() {
  local bx by bw bh wx wy
  read -r bx by bw bh <<<"$(box "push button" "$1")" || return 1
  read -r wx wy _ <<<"$(window_box "$sw")"
  /usr/bin/python3 "$tests/x11_grab.py" "$work/page.png" "$sw" || return 1
  echo "$((bx - wx)) $((bx - wx + bw - 1))"
  /usr/bin/python3 "$tests/ink_spans.py" "$work/page.png" $((bx - wx - 12)) $((by - wy + 2)) $((bw + 15)) $((bh - 4)) 8
}
# Whether the picker shows ink and all of it lies within its box.
ink_inside() {
  local spans box_left box_right left right
  spans=$(picker_ink "$1") || return 1
  read -r box_left box_right <<<"$(head -n1 <<<"$spans")"
  [ "$(wc -l <<<"$spans")" -ge 2 ] || return 1
  while read -r left right; do
    [ "$left" -ge "$box_left" ] && [ "$right" -le "$box_right" ] || return 1
  done < <(tail -n +2 <<<"$spans")
}

while IFS=';' read -r tab picker; do
  click_on "page tab" "$tab"
  wait_until box "push button" "$picker" >/dev/null || { fail "no picker '$picker' on '$tab'"; continue; }
  wait_until ink_inside "$picker" ||
    fail "the text of '$picker' on '$tab' runs out of its box (box, then ink): $(picker_ink "$picker" | tr '\n' ',')"
done <<'CASES'
Bedienen;Kürzel für Links: Strg+Alt+Umschalt+Win+L
Allgemein;Menü öffnen und schließen: Strg+Alt+Umschalt+Win+M
CASES

kill -TERM "$pid"
wait_for_end
report
