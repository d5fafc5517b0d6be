#!/usr/bin/env bash
# The global hot keys on a keyboard whose first layout has no Latin letters (Russian, then
# English, as many set it up): the main hot key and an additional menu's are taken at start
# and open their menus, pressed on the keys that carry their letters in the English layout,
# while the Russian layout is in force and while the English one is.
set -u
exe="$1"
. "$(dirname "$0")/run_support.sh"
need_tools Xvfb openbox xdotool setxkbmap xmodmap
own_display hotkey-second-layout
window_manager
setxkbmap -display "$DISPLAY" -layout ru,us ||
  { fail "no Russian and English layout"; report; }

mkdir -p "$HOME/Desktop" "$HOME/Zweit"
printf 'root = "%s"\nlanguage = "de"\nclose_on_focus_lost = false\nclose_delay_ms = 600000\nother_roots = [{ path = "%s", hotkey = "control+alt+KeyZ" }]\n' \
  "$HOME/Desktop" "$HOME/Zweit" >"$config"
# The key that gives the letter in the second (English) layout.
key_of() { xmodmap -pke | awk -v letter="$1" '$3 == "=" && $6 == letter {print $2; exit}'; }
m_key=$(key_of m)
z_key=$(key_of z)
[ -n "$m_key" ] && [ -n "$z_key" ] || { fail "no keys of m and z in the English layout: $(xmodmap -pke | grep -w m)"; report; }
# The layout in force (0 the first, 1 the second); with a number, that layout is put in force
# first, as the desktop's layout switch does.
layout_group() {
  /usr/bin/python3 - "$@" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
d = ctypes.c_void_p(x.XOpenDisplay(None))
if len(sys.argv) > 1:
    x.XkbLockGroup(d, 0x100, int(sys.argv[1]))
    x.XSync(d, 0)
state = (ctypes.c_ubyte * 32)()
x.XkbGetState(d, 0x100, state)
print(state[0])
PY
}
after_close() { sleep 0.3; }  # a press within 150 ms of a close is taken for the closing press

start_program
wait_for_log "$all_stages"
grep -E '^Hotkey .*nicht registriert' "$log" && fail "a hot key was not taken on the Russian layout"
wait_for_log '^Hotkey:        control\+super\+KeyM$'
wait_for_log '^Hotkey:        control\+alt\+KeyZ$'

# The Russian layout in force: the keys themselves.
[ "$(layout_group)" = 0 ] || fail "the Russian layout is not in force: $(layout_group)"
xdotool key "ctrl+super+$m_key"
wait_menu shown "Ctrl+Super+M on the Russian layout"
xdotool key "ctrl+super+$m_key"
wait_menu hidden "Ctrl+Super+M on the Russian layout again"
after_close
xdotool key "ctrl+alt+$z_key"
wait_menu shown "the additional menu's Ctrl+Alt+Z on the Russian layout"
xdotool key "ctrl+alt+$z_key"
wait_menu hidden "the additional menu's Ctrl+Alt+Z on the Russian layout again"
after_close

# The English layout in force.
[ "$(layout_group 1)" = 1 ] || fail "the English layout is not in force: $(layout_group)"
xdotool key "ctrl+super+$m_key"
wait_menu shown "Ctrl+Super+M on the English layout"
xdotool key "ctrl+super+$m_key"
wait_menu hidden "Ctrl+Super+M on the English layout again"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
