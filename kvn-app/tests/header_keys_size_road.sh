#!/usr/bin/env bash
# The function keys follow the menu's size setting with the real program: at 60 %, 100 % and
# 150 %, with one to three header keys beside the app-menu key, the search key and every header
# key are as large as the size makes them (26 px at 100 %), none lies over another or out of the
# window, and with one header key the title is drawn between the search key and it. At 60 % the
# keys kept their full size in a menu of 90 px: the pin lay over the search key and the title ran
# under the "…" key; with three header keys the leading one lay over the search key at every
# size. The desktop's text scale, which the menu's width does not follow, leaves the keys at the
# size setting's size and the title its room. With the function keys in the footer the same
# holds there, five header keys too, for which the narrowest menu is widened; they were not
# drawn at all.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send
need_pyatspi
own_display header-keys-size
window_manager
own_session_bus
own_accessibility_bus
export XDG_CURRENT_DESKTOP=GNOME
printf '{}\n' >"$portal_state"
start_portal_stand_in

mkdir -p "$HOME/Haupt"
printf 'x\n' >"$HOME/Haupt/a.txt"

# The function keys: "x width" each, left to right, in window pixels; in the header the push
# buttons in the search key's row, in the footer all but the search and feedback keys, in one
# row inside the window.
function_keys() {
  local left top height search_y
  read -r left top _ height < <(window_box "$win")
  /usr/bin/python3 "$tests/atspi_boxes.py" Korvelin >"$work/boxes" || return 1
  search_y=$(awk -F'\t' '$1 == "push button" && $2 == "Suche" {split($3, b, " "); print b[2]}' "$work/boxes")
  [ -n "$search_y" ] || return 1
  if [ "$1" = top ]; then
    awk -F'\t' -v y="$search_y" -v left="$left" \
      '$1 ~ /button/ {split($3, b, " "); if (b[2] == y) print b[1] - left, b[3]}' "$work/boxes" | sort -n
    return
  fi
  awk -F'\t' -v top="$top" -v height="$height" \
    '$1 == "push button" && $2 != "Suche" && $2 != "Feedback senden …" {split($3, b, " ");
       if (b[2] - top + b[4] > height) bad = 1; rows[b[2]]} END {for (y in rows) ++n; exit bad || n > 1}' \
    "$work/boxes" || { echo "footer keys out of the window or in more than one row" >&2; return 1; }
  awk -F'\t' -v left="$left" \
    '$1 == "push button" && $2 != "Suche" && $2 != "Feedback senden …" {split($3, b, " "); print b[1] - left, b[3]}' \
    "$work/boxes" | sort -n
}

# One case: size in percent, the header_buttons list, how many keys that gives with the
# app-menu key, the desktop's text scale and where the function keys stand (top or bottom).
check_case() {
  local size="$1" buttons="$2" count="$3" scale="${4:-1}" at="${5:-top}"
  local case="$1 % $2 at text scale ${4:-1}, keys at the $at"
  # The search key is counted in the header's row.
  local keys=$((count + 1))
  [ "$at" = top ] || keys=$count
  printf '{"settings": {"org.gnome.desktop.interface text-scaling-factor": ["d", %s]}}\n' "$scale" >"$portal_state"
  printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nsize_percent = %s\nheader_buttons = %s\nfunction_keys_position = "%s"\n' \
    "$HOME/Haupt" "$size" "$buttons" "$at" >"$config"
  start_with_menu
  wait_until sh -c "[ \$(/usr/bin/python3 '$tests/atspi_boxes.py' Korvelin | grep -c '^push button') -ge $((count + 1)) ]"
  function_keys "$at" >"$work/keys" || fail "$case: no search key in the header, or footer keys astray"
  [ "$(wc -l <"$work/keys")" -eq "$keys" ] || fail "$case: function keys: $(tr '\n' ',' <"$work/keys")"
  local want=$((26 * size / 100)) end=0 x w width
  while read -r x w; do
    [ $((w - want)) -le 1 ] && [ $((want - w)) -le 1 ] || fail "$case: a function key $w px wide, not $want (at $x)"
    [ "$x" -ge "$end" ] || fail "$case: the key at $x lies over the one before or out of the menu (from $end)"
    end=$((x + w))
  done <"$work/keys"
  width=$(xwininfo -id "$win" | awk '/^  Width:/ {print $2}')
  [ "$end" -le "$width" ] || fail "$case: the last function key ends at $end, outside the menu $width px wide"
  # The title's ink between the search key and the leading header key. With one header key every
  # size leaves room for at least the title's "…"; with more a small menu may have none.
  if [ "$at" = top ] && [ "$count" -eq 2 ]; then
    local search_end lead
    search_end=$(head -n1 "$work/keys" | awk '{print $1 + $2}')
    lead=$(sed -n 2p "$work/keys" | cut -d' ' -f1)
    python3 "$tests/x11_grab.py" "$work/menu.png" "$win" 2>/dev/null || fail "$case: no picture of the menu"
    [ -n "$(python3 "$tests/title_end.py" "$work/menu.png" $((search_end + 1)) $((lead - 1)))" ] ||
      fail "$case: no title between the search key (to $search_end) and the header keys (from $lead)"
  fi
  kill -TERM "$pid"
  wait_for_end
}

check_case 60 '["pin"]' 2
check_case 100 '["pin"]' 2
check_case 150 '["pin"]' 2
check_case 60 '["pin", "settings"]' 3
check_case 150 '["pin", "settings"]' 3
# The narrowest menu is widened for three header keys, which its width at 50 % has no room for.
check_case 100 '["pin", "settings", "restart"]' 4
check_case 60 '["pin", "settings", "restart"]' 4
check_case 100 '["pin"]' 2 1.5
check_case 100 '["pin", "settings", "restart"]' 4 1.5
check_case 60 '["pin"]' 2 1 bottom
check_case 150 '["pin", "settings"]' 3 1 bottom
check_case 100 '["pin"]' 2 1.5 bottom
# Six keys need more than the narrowest menu, at 60 % too.
check_case 100 '["pin", "open_folder", "settings", "restart", "quit"]' 6 1 bottom
check_case 60 '["pin", "open_folder", "settings", "restart", "quit"]' 6 1 bottom
report
