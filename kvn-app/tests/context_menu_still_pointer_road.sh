#!/usr/bin/env bash
# An entry's context menu opened by the menu key with the mouse at rest where its entries come:
# Down and Return choose its first entry, "Öffnen", which opens the file; a pointer then moved
# onto an entry still highlights it. The entry that came under the still pointer took the
# highlight, so Down went on to "Im Dateimanager zeigen", which showed the folder instead.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
need_pyatspi
own_display context-still-pointer
window_manager --config-file /dev/null
own_session_bus
listen_to_focus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
record_xdg_open

m="$work/menu"
mkdir -p "$m"
printf 'x\n' >"$m/Brief.txt"
printf 'root = "%s"\nlanguage = "de"\nhide_file_extensions = false\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' \
  "$m" >"$config"
opened() { cat "$work/opened" 2>/dev/null; }

start_with_menu '^\[preload\] '
focus_menu
select_row Brief.txt
xdotool key Menu
wait_until one_popup || { fail "the menu key opened no context menu on Brief.txt"; report; }
read -r px py _ < <(window_box "$(popups)")
xdotool key Escape
wait_until no_popup || fail "Escape did not close the context menu"
wait_until menu_has_keys || focus_menu

# The pointer at rest in the middle of where "Öffnen" comes.
xdotool mousemove $((px + 30)) $((py + 4 + 12))
xdotool key Menu
wait_until one_popup || { fail "the menu key opened no context menu again"; report; }
wait_popup_keys "the context menu over the pointer at rest" || report
xdotool key --delay 100 Down Return
wait_until prints opened || fail "Down and Return in the context menu over the pointer at rest chose nothing"
[ "$(opened)" = "$m/Brief.txt" ] ||
  fail "Down and Return in the context menu over the pointer at rest opened $(opened), not $m/Brief.txt"
wait_until no_popup || fail "the context menu stayed after its choice"

# The pointer that moves onto an entry highlights it: Return chooses it.
: >"$work/opened"
[ -n "$(menu_window)" ] || { second_start; wait_menu shown || report; }
win=$(menu_window)
wait_until menu_has_keys || focus_menu
select_row Brief.txt
xdotool mousemove $((px + 30)) $((py + 4 + 12))
xdotool key Menu
wait_until one_popup || { fail "the menu key opened no context menu a third time"; report; }
wait_popup_keys "the third context menu" || report
xdotool mousemove $((px + 32)) $((py + 4 + 24 + 12))
wait_until last_focused_is "menu item" "Im Dateimanager zeigen" || fail "the pointer moved onto \"Im Dateimanager zeigen\" highlights: $(last_focused | tr '\t' ' ')"
xdotool key Return
wait_until prints opened || fail "Return on the entry under the moved pointer chose nothing"
[ "$(opened)" = "$m" ] || fail "Return on \"Im Dateimanager zeigen\" under the moved pointer showed $(opened), not $m"

kill -TERM "$pid"
wait_for_end
report
