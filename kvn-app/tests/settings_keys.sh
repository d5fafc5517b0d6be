#!/usr/bin/env bash
# The settings window's key capture with the real program on a display of the test's own, the
# keys pressed with xdotool: until the program has its own settings window markup, the logic
# opens a small test window (tests/settings/SettingsTestWindow.qml) that starts the captures
# where it is clicked and shows the rows' texts in its title. A plain hot key, keys that make
# none, a modifier-only chord, a key another client holds, the mouse button, and the app icon
# chosen through a stub zenity (no portal on the bus) and copied into the configuration folder.
set -u
exe="$1"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/run_support.sh"
need_tools Xvfb openbox xdotool
need_python_xlib
own_display settings-keys
window_manager --config-file /dev/null
# No session bus: the file-chooser portal cannot answer, the dialog programs are tried.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
export KORVELIN_SETTINGS_WINDOW="$here/settings/SettingsTestWindow.qml"

# The app icon's "dialog": notes its arguments and chooses a picture.
mkdir -p "$work/bin" "$HOME/Bilder"
/usr/bin/python3 -c 'import zlib,struct,sys
def chunk(t, d): return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
raw = b"".join(b"\0" + b"\xff\x00\x00\xff" * 4 for _ in range(4))
sys.stdout.buffer.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 6, 0, 0, 0))
                        + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))' >"$HOME/Bilder/Logo.PNG"
cat >"$work/bin/zenity" <<ZEN
#!/bin/sh
for arg in "\$@"; do printf '%s\0' "\$arg"; done >"$work/zenity.part"
mv "$work/zenity.part" "$work/zenity.args"
printf '%s\n' "$HOME/Bilder/Logo.PNG"
ZEN
chmod +x "$work/bin/zenity"
export PATH="$work/bin:$PATH"

printf 'language = "en"\nhotkey = "control+KeyQ"\nclose_on_focus_lost = false\n' >"$config"
start_program --settings
wait_for_log "$all_stages"

settings_window() { xdotool search --onlyvisible --name '^Einstellungen-Test' 2>/dev/null | head -n1; }
for _ in $(seq 1 300); do sw=$(settings_window); [ -n "$sw" ] && break; sleep 0.1; done
[ -n "$sw" ] || { fail "the settings window did not show"; report; }
title() { xdotool getwindowname "$sw"; }
title_has() { title | grep -qF -- "$1"; }
config_has() { grep -qxF -- "$1" "$config"; }
focus() {
  xdotool windowactivate --sync "$sw" 2>/dev/null || xdotool windowfocus --sync "$sw"
  for _ in $(seq 1 300); do [ "$(xdotool getwindowfocus)" = "$sw" ] && return 0; sleep 0.1; done
  fail "the settings window has no focus"
}
# Clicks a third of the window: 0 the hot key, 1 the mouse button, 2 the app icon.
click_third() { xdotool mousemove --window "$sw" $((60 + 120 * $1)) 100 click 1; }
capture() {
  click_third 0
  wait_until title_has "|capturing|" || fail "no capture after the click ($(title))"
}

focus
wait_until title_has "Einstellungen-Test|Ctrl+Q|" || fail "the stored hot key is not shown ($(title))"

# A plain hot key: stored, shown, the capture over.
capture
xdotool key ctrl+super+m
wait_until config_has 'hotkey = "control+super+KeyM"' || fail "Ctrl+Super+M not stored"
wait_until title_has "|Ctrl+Win+M||" || fail "Ctrl+Win+M not shown ($(title))"

# Keys that make no hot key: a message, the capture goes on; F5 alone is one.
capture
xdotool key m
wait_until title_has "Please use at least one modifier key" || fail "M alone: $(title)"
xdotool key shift+m
wait_until title_has "“Shift+M” cannot be used as a shortcut." || fail "Shift+M: $(title)"
title_has "|capturing|" || fail "the capture ended after a key that makes no hot key"
xdotool key F5
wait_until config_has 'hotkey = "F5"' || fail "F5 not stored"

# Modifiers alone, let go: the main hot key of an X11 session.
capture
xdotool keydown Control_L keydown Alt_L keyup Alt_L keyup Control_L
wait_until config_has 'hotkey = "control+alt"' || fail "the chord Ctrl+Alt not stored"

# A key another client has grabbed never reaches the window: nothing is stored, Escape ends.
cat >"$work/grab.py" <<'PY'
import sys, time
from Xlib import X, XK, display
d = display.Display()
root = d.screen().root
code = d.keysym_to_keycode(XK.string_to_keysym("t"))
for extra in (0, X.Mod2Mask, X.LockMask, X.Mod2Mask | X.LockMask):
    root.grab_key(code, X.ControlMask | X.Mod1Mask | extra, True, X.GrabModeAsync, X.GrabModeAsync)
d.sync()
print("grabbed", flush=True)
while True:
    e = d.next_event()
    if e.type == X.KeyPress:
        print("pressed", flush=True)
PY
/usr/bin/python3 "$work/grab.py" >"$work/grab.out" 2>&1 &
started_pids+=("$!")
wait_until grep -q grabbed "$work/grab.out" || fail "the other client did not grab its key"
focus
capture
xdotool key ctrl+alt+t
wait_until grep -q pressed "$work/grab.out" || fail "the other client did not get its key"
title_has "|capturing|" || fail "the capture ended on a key it never saw"
xdotool key Escape
wait_until title_has "||icon" || fail "Escape did not end the capture ($(title))"
config_has 'hotkey = "control+alt"' || fail "the grabbed key changed the hot key"

# The mouse button with Ctrl held.
click_third 1
wait_until title_has "mouse|" || fail "no mouse capture ($(title))"
xdotool keydown Control_L click 2 keyup Control_L
wait_until config_has 'mouse_hotkey = "control+middle"' || fail "Ctrl+middle not stored"
wait_until title_has "|Ctrl+Middle button|" || fail "the mouse trigger is not shown ($(title))"

# The app icon: the dialog program is asked with its exact arguments, the picture copied.
click_third 2
for _ in $(seq 1 600); do [ -f "$work/zenity.args" ] && break; sleep 0.1; done
expected=$(printf '%s\0' --file-selection --title 'Choose the image for the app icon' "--filename=$HOME/" \
  '--file-filter=Images | *.png *.svg *.jpg *.jpeg *.ico' | od -c)
[ "$(od -c <"$work/zenity.args" 2>/dev/null)" = "$expected" ] ||
  fail "zenity was asked: $(tr '\0' '|' <"$work/zenity.args" 2>/dev/null)"
wait_until config_has 'app_icon = "custom"' || fail "the custom app icon not stored"
[ -f "$XDG_CONFIG_HOME/korvelin/app-symbol.png" ] || fail "the picture was not copied into the configuration folder"
wait_until title_has "|icon 2 shown" || fail "the copied icon is not shown ($(title))"

kill -TERM "$pid"
wait_for_end
[ "$status" -eq 0 ] || fail "exit status $status"
report
