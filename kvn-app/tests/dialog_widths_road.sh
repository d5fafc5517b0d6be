#!/usr/bin/env bash
# The menu's questions in a language with longer answers than German (Russian): each window is
# wide enough for its answers side by side, so that every button stands whole inside the
# window's 16 px margins instead of running into its right edge. The launcher question; the
# link dialog for a link already saved there, with its four answers.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon xclip
need_python_xlib
own_display dialog-widths
window_manager
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"
start_link_site

m="$work/menu"
mkdir -p "$m"
printf '[InternetShortcut]\r\nURL=%s/handbuch\r\n' "$site" >"$m/Handbuch.url"
printf '[Desktop Entry]\nType=Application\nName=Fremd\nExec=%s\n' "$work/nowhere" >"$m/Fremd.desktop"
chmod 644 "$m/Fremd.desktop"
printf 'root = "%s"\nlanguage = "ru"\nclose_delay_ms = 600000\n' "$m" >"$config"

shown_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
# Whether the button's box lies inside the window named $1, 16 px (less a pixel of rounding)
# from its sides.
button_in_margins() {
  local wx wy ww wh bx by bw bh
  read -r wx wy ww wh < <(window_box "$(shown_window "$1")")
  read -r bx by bw bh < <(box 'push button' "$2")
  [ -n "${wh:-}" ] && [ -n "${bh:-}" ] && [ "$bx" -ge $((wx + 15)) ] && [ $((bx + bw)) -le $((wx + ww - 15)) ] &&
    [ "$by" -ge "$wy" ] && [ $((by + bh)) -le $((wy + wh)) ]
}
# Checks the named buttons of the window titled $1.
buttons_fit() {
  local title="$1" answer
  shift
  all_in() { local a; for a in "$@"; do button_in_margins "$title" "$a" || return 1; done; }
  wait_until all_in "$@" && return 0
  for answer in "$@"; do
    button_in_margins "$title" "$answer" ||
      fail "the button \"$answer\" ($(box 'push button' "$answer")) runs past the margins of \"$title\" ($(window_box "$(shown_window "$title")"))"
  done
}

start_with_menu
# Fremd, Handbuch.
xdotool key --delay 80 Home Return
question='Неизвестный файл запуска'
wait_until prints shown_window "$question" || { fail "opening the untrusted launcher asked nothing"; report; }
buttons_fit "$question" 'Отмена' 'Отметить как доверенный' 'Всё равно запустить'
xdotool key Escape
wait_until prints_nothing shown_window "$question" || fail "Escape left the question open"

need_menu "after the launcher question"
offer_text "$site/handbuch"
focus_menu
xdotool key ctrl+v
link='Сохранить ссылку'
wait_until prints shown_window "$link" || { fail "Ctrl+V of the address opened no link dialog"; report; }
buttons_fit "$link" 'Выбрать значок…' 'Отмена' 'Заменить' 'Оставить оба'
xdotool key Escape
wait_until prints_nothing shown_window "$link" || fail "Escape left the link dialog open"

kill -TERM "$pid"
wait_for_end
report
