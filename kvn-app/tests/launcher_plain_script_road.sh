#!/usr/bin/env bash
# Launchers whose program is an executable shell script without a "#!" line, as users write
# small ones: opened from the menu, by its path and by its name on PATH, and with a file dropped
# on it, the script runs with the launcher's arguments, as it does from a shell. A program of
# another machine's kind (bytes no shell can read) is still told as not started.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_python_xlib
need_pyatspi
own_display launcher-plain-script
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m" "$work/bin" "$work/quelle"
printf 'eins\n' >"$work/quelle/Brief eins.txt"
# No "#!" line: the first line is already a command.
printf 'out="$1"; shift\nprintf "%%s\\n" "$#" "$@" >"$out.tmp" && mv "$out.tmp" "$out"\n' >"$work/bin/kvn-plain"
printf '\177ELF\002\001\001\000\000\000\000\000\000\000\000\000\002\000\377\377' >"$work/bin/kvn-foreign"
chmod +x "$work/bin/kvn-plain" "$work/bin/kvn-foreign"
printf '[Desktop Entry]\nType=Application\nName=Pfad\nExec=%s %s --neu\n' "$work/bin/kvn-plain" "$work/args-path" >"$m/pfad.desktop"
printf '[Desktop Entry]\nType=Application\nName=Name\nExec=kvn-plain %s %%F\n' "$work/args-name" >"$m/name.desktop"
printf '[Desktop Entry]\nType=Application\nName=Fremd\nExec=%s\n' "$work/bin/kvn-foreign" >"$m/fremd.desktop"
chmod +x "$m"/*.desktop
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$m" >"$config"

PATH="$work/bin:$PATH" start_with_menu
click_row() {
  local rx ry rw rh
  read -r rx ry rw rh < <(box 'list item' "$1")
  xdotool mousemove $((rx + rw / 2)) $((ry + rh / 2)) click 1
}
click_row Pfad
if wait_until test -f "$work/args-path"; then
  [ "$(cat "$work/args-path")" = "$(printf '1\n--neu')" ] || fail "the script by its path got: $(tr '\n' '|' <"$work/args-path")"
else
  fail "the launcher of the script by its path did not run it"
fi

read -r rx ry rw rh < <(box 'list item' Name)
read -r wx wy _ _ < <(window_box "$win")
/usr/bin/python3 "$tests/xdnd_source.py" "$win" $((rx - wx + rw / 2)) $((ry - wy + rh / 2)) "$work/quelle/Brief eins.txt" \
  >"$work/xdnd.out" 2>&1 || fail "the drop on Name was not finished: $(cat "$work/xdnd.out")"
if wait_until test -f "$work/args-name"; then
  [ "$(cat "$work/args-name")" = "$(printf '1\n%s' "$work/quelle/Brief eins.txt")" ] ||
    fail "the script by its name got: $(tr '\n' '|' <"$work/args-name")"
else
  fail "the launcher of the script by its name did not run it with the dropped file"
fi

click_row Fremd
wait_for_log "^Öffnen fehlgeschlagen \($m/fremd\.desktop\): Programm $work/bin/kvn-foreign nicht gestartet: "

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
