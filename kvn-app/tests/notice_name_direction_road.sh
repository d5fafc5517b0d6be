#!/usr/bin/env bash
# The menu's notices and offers for a Hebrew file name, with the real program in German: the
# rename's offer to take it back, Ctrl+C's and Ctrl+X's hints, Delete's question and the trash's
# offer look exactly as they do for the same name written between isolating marks, instead of
# the name turning the whole sentence around, its quote marks and the words after it. A screen
# reader hears the offer without the marks.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon xclip
need_pyatspi
own_display notice-name-direction
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m"
plain=$'\u05e9\u05dc\u05d5\u05dd 2024.txt'
twin=$'\u2068\u05e9\u05dc\u05d5\u05dd 2024.txt\u2069'
printf 'a\n' >"$m/$plain"
printf 'b\n' >"$m/$twin"
# The widest row, so that the level keeps its width as the others come and go.
printf 'c\n' >"$m/Zusammenfassung des ganzen Jahres.txt"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"

start_with_menu
press() { xdotool key --window "$win" --delay 80 "$@"; }
labels() { read_out | awk -F'\t' '$1 == "label" || $1 == "push button" {print $2}' | tr '\n' '|'; }
# The footer's box while it names the file, by its name with or without the marks.
footer_box() {
  local start
  for start in "„$plain“" "„$twin“"; do box label "$start" || box "push button" "$start" && return; done
  return 1
}
footer_reads() { labels | unmarked | grep -qF -- "„$plain“$1"; }
# The footer's pixels, true once they are the ones read the time before. An offer's footer is a
# link, which a screen reader finds without a box: it is where the note stood, as far from the
# window's bottom.
footer_still() {
  local bx by bw bh wx wy ww wh
  read -r wx wy ww wh <<<"$(window_box "$win")"
  read -r bx by bw bh <<<"$(footer_box)" || return 1
  if [ "${bw:-0}" -gt 1 ]; then footer_at=($((bx - wx)) $((wy + wh - by)) "$bw" "$bh"); fi
  [ -n "${footer_at[*]:-}" ] || return 1
  python3 "$tests/x11_grab.py" "$work/menu.png" "$win" 2>/dev/null || return 1
  python3 "$tests/png_region.py" "$work/menu.png" "${footer_at[0]}" $((wh - footer_at[1])) "${footer_at[2]}" \
    "${footer_at[3]}" >"$1.new"
  if [ -f "$1" ] && cmp -s "$1" "$1.new"; then return 0; fi
  mv "$1.new" "$1"
  return 1
}
# The footer once it reads the name and then $2, pictured as $work/$1-$which.
picture_footer() {
  wait_until footer_reads "$2" || { fail "no notice „…“$2 for $which: $(labels)"; return; }
  rm -f "$work/$1-$which"
  wait_until footer_still "$work/$1-$which" || fail "the notice „…“$2 for $which did not come to rest"
}
walk() {  # which, the name
  which=$1
  select_row "$2" || return
  press ctrl+c
  picture_footer copied ' kopiert – im Dateimanager einfügen'
  press ctrl+x
  picture_footer cut ' ausgeschnitten – im Dateimanager einfügen'
  press F2 ctrl+a
  xdotool type --window "$win" --delay 80 Neu.txt
  press Return
  picture_footer renamed ' in „Neu.txt“ umbenannt · Rückgängig'
  # Its announcement is heard as words alone.
  ! labels | grep -qF $'\u2068' || fail "the rename's offer for $which is announced with the marks: $(labels)"
  press ctrl+z
  wait_until test -f "$m/$2" || { fail "Ctrl+Z did not take back the rename of $which"; return; }
  select_row "$2" || return
  press Delete
  picture_footer asked ' in den Papierkorb? Taste noch einmal drücken'
  press Delete
  wait_until test ! -e "$m/$2" || { fail "Delete twice left $which in place"; return; }
  picture_footer trashed ' liegt im Papierkorb · Rückgängig'
}
walk plain "$plain"
walk twin "$twin"

for notice in copied cut renamed asked trashed; do
  cmp -s "$work/$notice-plain" "$work/$notice-twin" ||
    fail "the $notice notice for $(printf '%q' "$plain") does not look as the one for $(printf '%q' "$twin"): the name turned the sentence around"
done

kill -TERM "$pid"
wait_for_end
report
