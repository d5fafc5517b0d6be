#!/usr/bin/env bash
# The copy-or-move question for names written in another direction, with the real program in
# German: a Hebrew name, or a name holding a right-to-left override, stands inside the question
# as one piece. The question, the note on the name already there and the buttons look exactly
# as they do for the same name written with the direction kept inside it (the override's
# letters as it shows them, the Hebrew name between isolating marks), instead of the name
# turning the whole sentence around, its quote marks and the words after it.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
tests="$(cd "$(dirname "$0")" && pwd)"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
need_pyatspi
own_display copy-move-name-direction
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Ablage"
src="$work/quelle"
mkdir -p "$src"
# Each name with its twin of the same look: the override shows "fdp.exe" as "exe.pdf".
names=($'Rechnung\u202efdp.exe' 'Rechnungexe.pdf' $'\u05e9\u05dc\u05d5\u05dd 2024.txt' $'\u2068\u05e9\u05dc\u05d5\u05dd 2024.txt\u2069')
for name in "${names[@]}"; do
  printf 'alt\n' >"$m/Ablage/$name"
  printf 'neu\n' >"$src/$name"
done
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\ndrop_action = "copy"\n' \
  "$m" >"$config"
dialog_window() { xdotool search --onlyvisible --name '^Kopieren oder verschieben$' 2>/dev/null | head -n1; }
dialog_shown() { [ -n "$(dialog_window)" ]; }
dialog_gone() { [ -z "$(dialog_window)" ]; }
# The question's words, without the isolating marks a name may hold.
unmarked() { sed $'s/\u2068//g; s/\u2069//g'; }
asks_about() {
  read_out | unmarked | grep -qxF -- "$(printf 'label\t„%s“ nach „Ablage“ kopieren oder verschieben?\t' "$1" | unmarked)"
}
# The question for the dropped name, pictured as $2.png, then cancelled.
picture_question() {
  /usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 "$(row_lines | sed -n 1p)" "$src/$1" >"$work/xdnd.out" 2>&1 ||
    fail "the drop of $1 was not finished: $(cat "$work/xdnd.out")"
  wait_until asks_about "$1" || { fail "no question about $1: $(read_out | grep 'verschieben?')"; return; }
  wait_until window_still "$(dialog_window)"
  python3 "$tests/x11_grab.py" "$work/$2.png" "$(dialog_window)" || fail "the question about $1 was not pictured"
  xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
  xdotool key Escape
  wait_until dialog_gone || fail "Escape left the question about $1 open"
}

start_with_menu
level_width=$(xwininfo -id "$win" | awk '/Width:/{print $NF}')

for i in 0 2; do
  picture_question "${names[i]}" "plain-$i"
  picture_question "${names[i + 1]}" "twin-$i"
  cmp -s "$work/plain-$i.png" "$work/twin-$i.png" ||
    fail "the question about $(printf '%q' "${names[i]}") does not look as the one about $(printf '%q' "${names[i + 1]}"): the name turned the sentence around"
done
[ "$(cat "$m/Ablage/${names[0]}")" = alt ] || fail "a cancelled question changed ${names[0]}"

kill -TERM "$pid"
wait_for_end
report
