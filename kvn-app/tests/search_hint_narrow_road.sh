#!/usr/bin/env bash
# The search hint in the narrowest menu with the real program: at 60 % the first level is 90 px
# wide and its footer leaves the hint 26 px. The hint goes on to more lines only between words,
# so it shows in no more lines than it has words, and no line runs out of its place. Qt's own
# wrapping broke the words ("Einf / ach / tipp / en"). Languages without spaces keep to the
# footer's place too.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon dbus-send
need_pyatspi
own_display search-hint-narrow
window_manager
own_session_bus
own_accessibility_bus

mkdir -p "$HOME/Haupt"
printf 'x\n' >"$HOME/Haupt/a.txt"

# One case: the language and its hint as the texts table has it.
check_language() {
  local language="$1" hint="$2" words
  words=$(printf '%s' "$hint" | wc -w)
  printf 'root = "%s"\nlanguage = "%s"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\nsize_percent = 60\n' \
    "$HOME/Haupt" "$language" >"$config"
  start_with_menu
  wait_until prints box label "$hint" || fail "$language: no hint in the footer"
  local x y w h left top width height lines
  read -r x y w h < <(box label "$hint")
  read -r left top width height < <(window_box "$win")
  python3 "$tests/x11_grab.py" "$work/menu.png" "$win" 2>/dev/null || fail "$language: no picture of the menu"
  # In window pixels, clear of the window's border.
  x=$((x - left)) y=$((y - top))
  [ $((y + h)) -le $((height - 2)) ] || h=$((height - 2 - y))
  lines=$(python3 "$tests/ink_rows.py" "$work/menu.png" "$x" "$y" "$w" "$h" | cut -d' ' -f1)
  [ "$lines" -ge 1 ] || fail "$language: the hint shows no line"
  [ "$words" -eq 1 ] || [ "$lines" -le "$words" ] ||
    fail "$language: \"$hint\" in $lines lines, more than its $words words, in $w px"
  # The room beside the hint up to the border shows nothing of it.
  local right=$((x + w))
  [ "$(python3 "$tests/ink_rows.py" "$work/menu.png" "$right" "$y" $((width - 2 - right)) "$h" | cut -d' ' -f1)" -eq 0 ] ||
    fail "$language: the hint runs out of its $w px"
  kill -TERM "$pid"
  wait_for_end
}

check_language de "Einfach tippen, um zu suchen"
check_language en "Just type to search"
check_language fr "Tapez simplement pour rechercher"
check_language fi "Hae kirjoittamalla"
check_language ja "入力して検索"
check_language th "พิมพ์เพื่อค้นหา"
report
