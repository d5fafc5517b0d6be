#!/usr/bin/env bash
# The menu of the icon in a light panel's X11 tray, which the program draws itself: in Hebrew
# its entries stand at its right edge, read from right to left as the program's windows are,
# and in German at its left edge.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo
. "$tests/tray_support.sh"
window_manager --config-file /dev/null
start_x11_tray
mkdir -p "$HOME/Haupt"

# The tray menu: the program's shown window wider than its icon.
tray_menu() {
  local id
  for id in $(xdotool search --onlyvisible --classname '^korvelin$' 2>/dev/null); do
    [ "$(window_box "$id" | cut -d' ' -f3)" -gt 60 ] 2>/dev/null && { echo "$id"; return 0; }
  done
  return 1
}
# "LEFT RIGHT" of each entry's text, from the top (label_ends.py).
entry_ends() {
  local menu w h
  menu=$(tray_menu) || return 1
  read -r _ _ w h < <(window_box "$menu")
  python3 "$tests/x11_grab.py" "$work/tray-menu.png" "$menu" 2>/dev/null || return 1
  python3 "$tests/label_ends.py" "$work/tray-menu.png" 3 $((w - 3)) 3 $((h - 3)) | awk '{print $3, $4}'
}
# How far the entries' ends of one side lie apart: column 1 left, 2 right.
spread() { awk -v c="$1" 'NR == 1 {lo = hi = $c} {if ($c < lo) lo = $c; if ($c > hi) hi = $c} END {print hi - lo}'; }
# Five entries or more, lined up on the side named and ragged on the other.
lined_up() {
  local ends aligned other
  ends=$(entry_ends) || return 1
  [ "$(wc -l <<<"$ends")" -ge 5 ] || return 1
  if [ "$1" = right ]; then aligned=2 other=1; else aligned=1 other=2; fi
  [ "$(spread "$aligned" <<<"$ends")" -le 1 ] && [ "$(spread "$other" <<<"$ends")" -gt 10 ]
}

while read -r language side; do
  : >"$docks"
  printf 'root = "%s"\nlanguage = "%s"\n' "$HOME/Haupt" "$language" >"$config"
  start_program
  icon=$(docked_icon)
  [ -n "$icon" ] || { fail "no icon docked in the X11 tray ($language)"; report; }
  xdotool mousemove --window "$icon" 8 8 click 3
  wait_until prints tray_menu || fail "a right click on the icon opened no menu ($language)"
  wait_until lined_up "$side" ||
    fail "in $language the tray menu's entries do not stand at its $side edge (left right): $(entry_ends | tr '\n' '|')"
  xdotool key Escape
  kill -TERM "$pid"
  wait_for_end
done <<'LANGUAGES'
he right
de left
LANGUAGES

report
