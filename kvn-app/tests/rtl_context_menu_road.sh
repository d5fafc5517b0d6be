#!/usr/bin/env bash
# The menu of an entry in a Hebrew menu, with the real program: opened by the Menu key, its
# labels stand at the right-hand end of the popup, 16 px in, as the app menu's and the
# toolkit's menus do in a right-to-left language, not at its left end.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display rtl-context-menu
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
: >"$m/Brief.txt"
printf 'root = "%s"\nlanguage = "he"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

start_with_menu
select_row Brief.txt
xdotool key --window "$win" Menu
wait_until one_popup || { fail "the Menu key opened no menu"; report; }
popup=$(popups)

# Each label's ink from the left, one line per row of the popup.
label_ends() {
  local width height y
  read -r _ _ width height <<<"$(window_box "$popup")"
  python3 "$tests/x11_grab.py" "$work/popup.png" "$popup" 2>/dev/null || return 1
  for ((y = 4; y + 24 <= height; y += 24)); do
    python3 "$tests/ink_spans.py" "$work/popup.png" 2 $((y + 4)) $((width - 4)) 16 12 | sed -n '1p;$p' | tr '\n' ' '
    echo
  done
}
# Every label ends 16 px before the popup's right edge (a pixel of the font's either way).
at_right() {
  local width line right
  read -r _ _ width _ <<<"$(window_box "$popup")"
  local rows=0
  while read -r line; do
    [ -n "$line" ] || continue
    right=$(awk '{print $NF}' <<<"$line")
    [ $((width - 16 - right)) -ge -1 ] && [ $((width - 16 - right)) -le 3 ] || return 1
    rows=$((rows + 1))
  done < <(label_ends)
  [ "$rows" -ge 2 ]
}
wait_until at_right || fail "the labels of the entry's menu do not end 16 px before its right edge: $(label_ends | tr '\n' '|') (width $(window_box "$popup"))"

kill -TERM "$pid"
wait_for_end
report
