#!/usr/bin/env bash
# The menu's questions for names of one long word: the name wraps inside the window, so that
# the user reads all of it before answering, instead of running past the window's right edge.
# The launcher question for such a launcher; the copy-or-move question for such a file dropped
# on a folder that holds one of the same name; the link dialog's note on such a link that
# already holds the pasted address.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon xclip
need_python_xlib
own_display question-long-names
window_manager
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"
start_link_site

m="$work/menu"
mkdir -p "$m/Ablage" "$work/quelle"
file="Brief_mit_einem_sehr_langen_Namen_ohne_jede_Lücke_1234567890.txt"
printf 'alt\n' >"$m/Ablage/$file"
printf 'neu\n' >"$work/quelle/$file"
link="Handbuch_mit_einem_sehr_langen_Namen_ohne_jede_Lücke_1234567890"
printf '[InternetShortcut]\r\nURL=%s/handbuch\r\n' "$site" >"$m/$link.url"
name="Programmstarter_mit_einem_sehr_langen_Namen_ohne_jede_Lücke_1234567890"
printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s\n' "$name" "$work/nowhere" >"$m/Lang.desktop"
chmod 644 "$m/Lang.desktop"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\ndrop_action = "copy"\nask_on_file_drop = false\n' \
  "$m" >"$config"

shown_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
question_window() { shown_window "$title"; }
# The ink in the right margin of the window titled $title, 12 px wide: "0 0" while no text
# reaches into it.
margin_ink() {
  local q w h
  q=$(question_window)
  read -r _ _ w h < <(window_box "$q")
  python3 "$tests/x11_grab.py" "$work/question.png" "$q" 2>/dev/null || return 1
  python3 "$tests/ink_rows.py" "$work/question.png" $((w - 12)) 0 11 "$h"
}
clear_margin() { [ "$(margin_ink)" = "0 0" ]; }

start_with_menu
# Ablage, the link, the launcher.
title='Unbekannter Programmstarter'
xdotool key --delay 80 End Return
wait_until prints question_window || { fail "opening the untrusted launcher asked nothing"; report; }
names_launcher() { read_out | grep -qF "„$name“ starten?"; }
wait_until names_launcher || fail "the question does not name the launcher: $(read_out | grep -F starten)"
wait_until clear_margin || fail "the launcher's name runs into the question's right edge (ink lines, height there: $(margin_ink))"
xdotool key Escape
wait_until prints_nothing question_window || fail "Escape left the question open"

need_menu "after the launcher question"
title='Kopieren oder verschieben'
read -r rx ry rw rh < <(box 'list item' 'Ablage')
read -r wx wy _ _ < <(window_box "$win")
/usr/bin/python3 "$tests/xdnd_source.py" "$win" $((rx - wx + rw / 2)) $((ry - wy + rh / 2)) "$work/quelle/$file" \
  >"$work/xdnd.out" 2>&1 || fail "the drop on Ablage was not finished: $(cat "$work/xdnd.out")"
wait_until prints question_window || { fail "the name taken in Ablage opened no copy-or-move question"; report; }
wait_until clear_margin || fail "the file's name runs into the copy-or-move question's right edge (ink lines, height there: $(margin_ink))"
xdotool windowactivate --sync "$(question_window)" 2>/dev/null
xdotool key Escape
wait_until prints_nothing question_window || fail "Escape left the copy-or-move question open"
[ "$(cat "$m/Ablage/$file")" = alt ] || fail "the cancelled question changed the file in Ablage"

need_menu "after the copy-or-move question"
title='Link speichern'
offer_text "$site/handbuch"
focus_menu
xdotool key ctrl+v
wait_until prints question_window || { fail "Ctrl+V of the address opened no link dialog"; report; }
notes_link() { read_out | grep -qF "„$link“"; }
wait_until notes_link || fail "the link dialog does not note the link already there: $(read_out | grep -F Handbuch)"
wait_until clear_margin || fail "the link's name runs into the link dialog's right edge (ink lines, height there: $(margin_ink))"
xdotool key Escape
wait_until prints_nothing question_window || fail "Escape left the link dialog open"

kill -TERM "$pid"
wait_for_end
report
