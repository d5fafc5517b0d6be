#!/usr/bin/env bash
# The answer to the launcher question holds for the launcher it showed: one whose file changes
# while the question is up (another command written into it) is not started by "Start anyway"
# nor made executable by "Mark as trusted"; the question comes back with the new command, and
# its answer then starts that one. Opened from the menu and with dropped files alike.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_python_xlib
own_display launcher-changed
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m" "$work/bin" "$work/quelle"
printf 'eins\n' >"$work/quelle/Brief.txt"
stub="$work/bin/stub-program"
printf '#!/bin/sh\nout="$1"; shift\n{ echo "$#"; for a in "$@"; do printf "%%s\\n" "$a"; done; } >"$out.tmp" && mv "$out.tmp" "$out"\n' >"$stub"
chmod +x "$stub"
launcher() {  # file, name, output
  printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s %s %%F\n' "$2" "$stub" "$3" >"$m/$1"
  chmod 644 "$m/$1"
}
launcher Fremd.desktop Fremd "$work/fremd-gefragt"
launcher Zweit.desktop Zweit "$work/zweit-gefragt"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

question_window() { xdotool search --onlyvisible --name '^Unbekannter Programmstarter$' 2>/dev/null | head -n1; }
question_shown() { [ -n "$(question_window)" ]; }
# The shown question's command line holds the text.
asks_for() { question_shown && read_out | grep -F 'Befehl: ' | grep -qF -- "$1"; }
click_button() {
  local point
  point=$(wait_until /usr/bin/python3 "$tests/atspi_element.py" Korvelin 'push button' "$1") ||
    { fail "no button $1"; return 1; }
  # shellcheck disable=SC2086
  xdotool mousemove $point click 1
}

start_with_menu
select_row Fremd || report
xdotool key --window "$win" Return
wait_until asks_for fremd-gefragt || { fail "opening the untrusted launcher asked nothing"; report; }
launcher Fremd.desktop Fremd "$work/fremd-anders"
click_button 'Trotzdem starten'
wait_until asks_for fremd-anders || fail "the changed launcher was not asked about again"
[ ! -e "$work/fremd-anders" ] || fail "\"start anyway\" for the command shown started the changed launcher"
[ "$failures" -eq 0 ] || report
click_button 'Trotzdem starten'
wait_until test -f "$work/fremd-anders" || fail "\"start anyway\" for the changed launcher did not start it"
[ ! -e "$work/fremd-gefragt" ] || fail "the launcher's first command ran"

# Files dropped on the other one, which changes before "mark as trusted".
wait_menu shown
wait_until prints_nothing question_window || fail "the question stayed after the answer"
read -r rx ry rw rh < <(box 'list item' 'Zweit')
read -r wx wy _ < <(window_box "$win")
/usr/bin/python3 "$tests/xdnd_source.py" "$win" $((rx - wx + rw / 2)) $((ry - wy + rh / 2)) "$work/quelle/Brief.txt" \
  >"$work/xdnd.out" 2>&1 || fail "the drop on Zweit was not finished: $(cat "$work/xdnd.out")"
wait_until asks_for zweit-gefragt || { fail "the drop on the untrusted launcher asked nothing"; report; }
launcher Zweit.desktop Zweit "$work/zweit-anders"
click_button 'Als vertrauenswürdig markieren'
wait_until asks_for zweit-anders || fail "the changed launcher was not asked about again for the dropped file"
[ ! -e "$work/zweit-anders" ] || fail "\"mark as trusted\" for the command shown started the changed launcher"
[ ! -x "$m/Zweit.desktop" ] || fail "\"mark as trusted\" for the command shown made the changed launcher executable"
[ "$failures" -eq 0 ] || report
click_button 'Als vertrauenswürdig markieren'
wait_until test -f "$work/zweit-anders" || fail "\"mark as trusted\" for the changed launcher did not start it"
[ "$(cat "$work/zweit-anders" 2>/dev/null)" = "$(printf '1\n%s' "$work/quelle/Brief.txt")" ] ||
  fail "the changed launcher got: $(tr '\n' '|' <"$work/zweit-anders" 2>/dev/null)"
[ -x "$m/Zweit.desktop" ] || fail "\"mark as trusted\" left the launcher not executable"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
