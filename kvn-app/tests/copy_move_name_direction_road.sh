#!/usr/bin/env bash
# The copy-or-move question for names written in another direction, with the real program in
# German: a Hebrew name, or a name holding a right-to-left override, stands inside the question
# as one piece. The question, the note on the name already there and the buttons look exactly
# as they do for the same name written with the direction kept inside it (the override's
# letters as it shows them, the Hebrew name between isolating marks), instead of the name
# turning the whole sentence around, its quote marks and the words after it. So does the
# menu's offer to take back the copy that Return made beside the Hebrew name.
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
asks_about() {
  read_out | unmarked | grep -qxF -- "$(printf 'label\t„%s“ nach „Ablage“ kopieren oder verschieben?\t' "$1" | unmarked)"
}
# Pictures the window as $2, true once the picture is the one taken the time before.
picture_still() {
  python3 "$tests/x11_grab.py" "$2.new" "$1" || return 1
  if [ -f "$2" ] && cmp -s "$2" "$2.new"; then return 0; fi
  mv "$2.new" "$2"
  return 1
}
# The question for the dropped name, pictured as $2.png, then cancelled.
picture_question() {
  /usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 "$(row_lines | sed -n 1p)" "$src/$1" >"$work/xdnd.out" 2>&1 ||
    fail "the drop of $1 was not finished: $(cat "$work/xdnd.out")"
  wait_until asks_about "$1" || { fail "no question about $1: $(read_out | grep 'verschieben?')"; return; }
  rm -f "$work/$2.png"
  wait_until picture_still "$(dialog_window)" "$work/$2.png" || fail "the question about $1 did not come to rest"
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

# Return keeps both; the menu's offer to take the copy back names it in the sentence as well.
offers() { read_out | unmarked | grep -F ' nach „Ablage“ kopiert · Rückgängig'; }
offers_copy_of() { offers | grep -qF -- "„$(printf '%s' "$1" | unmarked)“"; }
picture_offer() {
  /usr/bin/python3 "$tests/xdnd_source.py" "$win" 40 "$(row_lines | sed -n 1p)" "$src/$1" >"$work/xdnd.out" 2>&1 ||
    fail "the drop of $1 was not finished: $(cat "$work/xdnd.out")"
  wait_until asks_about "$1" || { fail "no question about $1"; return; }
  xdotool windowactivate --sync "$(dialog_window)" 2>/dev/null
  xdotool key Return
  wait_until dialog_gone || fail "Return left the question about $1 open"
  wait_until offers_copy_of "$2" || { fail "no offer to take back $2: $(offers)"; return; }
  rm -f "$work/$3.png"
  wait_until picture_still "$win" "$work/$3.png" || fail "the menu did not come to rest for its picture"
}
picture_offer "${names[2]}" $'\u05e9\u05dc\u05d5\u05dd 2024 2.txt' offer-plain
picture_offer "${names[3]}" $'\u2068\u05e9\u05dc\u05d5\u05dd 2024 2.txt\u2069' offer-twin
[ -f "$m/Ablage/${names[2]% 2024.txt} 2024 2.txt" ] || fail "Return did not copy ${names[2]} beside its name: $(ls "$m/Ablage" | tr '\n' '|')"
cmp -s "$work/offer-plain.png" "$work/offer-twin.png" ||
  fail "the offer for the copy of $(printf '%q' "${names[2]}") does not look as the one for $(printf '%q' "${names[3]}"): the name turned the sentence around"

kill -TERM "$pid"
wait_for_end
report
