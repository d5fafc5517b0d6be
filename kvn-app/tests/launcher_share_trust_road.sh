#!/usr/bin/env bash
# A launcher that is not executable (rw-r--r--) on a drive whose access check says yes to
# everything (a FUSE share such as sshfs without its own permission checks): opened from the
# menu, and with a file dropped on it, it asks first and starts nothing, as it does on a local
# disk; "Start anyway" then starts it with the file.
set -u
if [ -z "${KVN_OWN_MOUNTS:-}" ] && [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
  KVN_OWN_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
need_python_xlib
need_pyatspi
need_fuse
own_display launcher-share-trust
window_manager
own_session_bus
own_accessibility_bus

m="$work/menu"
mkdir -p "$m/Freigabe" "$work/bin" "$work/quelle"
printf 'eins\n' >"$work/quelle/Brief.txt"
stub="$work/bin/stub-program"
printf '#!/bin/sh\nprintf "%%s\\n" "$#" "$@" >"%s.tmp" && mv "%s.tmp" "%s"\n' "$work/args" "$work/args" "$work/args" >"$stub"
chmod +x "$stub"
printf '[Desktop Entry]\nType=Application\nName=Geteilt\nExec=%s %%F\n' "$stub" >"$work/geteilt.desktop"
# The drive answers at once ("gates" without a gate): only its access check is lax.
start_blocking_drive "$m/Freigabe" "$work/gate" gates "geteilt.desktop=$work/geteilt.desktop"
[ "$(stat -c %a "$m/Freigabe/geteilt.desktop")" = 644 ] || fail "the launcher on the drive is $(stat -c %a "$m/Freigabe/geteilt.desktop")"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\n' "$m" >"$config"

question_window() { xdotool search --onlyvisible --name '^Unbekannter Programmstarter$' 2>/dev/null | head -n1; }
start_with_menu
select_row Freigabe && xdotool key --window "$win" Right
wait_until prints box 'list item' Geteilt || { fail "the drive's folder shows no Geteilt: $(rows)"; report; }

read -r rx ry rw rh < <(box 'list item' Geteilt)
xdotool mousemove $((rx + rw / 2)) $((ry + rh / 2)) click 1
wait_until prints question_window || fail "opening the launcher on the share asked nothing"
[ ! -e "$work/args" ] || fail "opening the launcher on the share started it: $(tr '\n' '|' <"$work/args")"
[ "$failures" -eq 0 ] || report
click_on 'push button' 'Abbrechen'
wait_until prints_nothing question_window || fail "Cancel left the question open"

need_menu "after Cancel"
read -r rx ry rw rh < <(box 'list item' Geteilt)
read -r wx wy _ _ < <(window_box "$win")
/usr/bin/python3 "$tests/xdnd_source.py" "$win" $((rx - wx + rw / 2)) $((ry - wy + rh / 2)) "$work/quelle/Brief.txt" \
  >"$work/xdnd.out" 2>&1 || fail "the drop on Geteilt was not finished: $(cat "$work/xdnd.out")"
wait_until prints question_window || fail "the drop on the launcher on the share asked nothing"
[ ! -e "$work/args" ] || fail "the drop on the launcher on the share started it: $(tr '\n' '|' <"$work/args")"
[ "$failures" -eq 0 ] || report
click_on 'push button' 'Trotzdem starten'
wait_until test -f "$work/args" || fail "\"Start anyway\" did not start the launcher"
[ "$(cat "$work/args" 2>/dev/null)" = "$(printf '1\n%s' "$work/quelle/Brief.txt")" ] ||
  fail "the launcher got: $(tr '\n' '|' <"$work/args" 2>/dev/null)"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
