#!/usr/bin/env bash
# A GNOME desktop with a light and a dark wallpaper switching between its light and dark look
# while the settings window is open: the sample menu's backdrop turns to the wallpaper of the
# new look each time, as the desktop behind the window does.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon dbus-send
own_display wallpaper-scheme
window_manager --config-file /dev/null
own_session_bus

# The desktop's own settings as gsettings answers them: one file per schema and key.
mkdir -p "$work/bin" "$work/gsettings"
cat >"$work/bin/gsettings" <<GS
#!/bin/sh
[ "\$1" = get ] && [ -f "$work/gsettings/\$2 \$3" ] || exit 1
cat "$work/gsettings/\$2 \$3"
GS
chmod +x "$work/bin/gsettings"
export PATH="$work/bin:$PATH" XDG_CURRENT_DESKTOP=GNOME
square_png "$work/light.png" ff0000
square_png "$work/dark.png" 00c000
printf "'file://%s'\n" "$work/light.png" >"$work/gsettings/org.gnome.desktop.background picture-uri"
printf "'file://%s'\n" "$work/dark.png" >"$work/gsettings/org.gnome.desktop.background picture-uri-dark"
# The desktop's look: 2 light, 1 dark, in gsettings and then announced by the portal.
desktop_look() {
  printf "'%s'\n" "$([ "$1" = 1 ] && echo prefer-dark || echo default)" \
    >"$work/gsettings/org.gnome.desktop.interface color-scheme"
  printf '{"settings": {"org.freedesktop.appearance color-scheme": ["u", %s]}}\n' "$1" >"$portal_state"
  [ -z "${2:-}" ] || dbus-send --session --dest=org.freedesktop.portal.Desktop --type=method_call \
    /org/freedesktop/portal/desktop org.korvelin.Test.PortalMock.EmitSettingChanged \
    string:org.freedesktop.appearance string:color-scheme
}
desktop_look 2
start_portal_stand_in
sample_desktop
printf 'language = "de"\n' >"$config"

# Whether the wallpaper of that colour ("red" or "green") fills much of the stage.
backdrop_is() {
  /usr/bin/python3 "$tests/x11_grab.py" "$work/window.png" "$sw" 2>/dev/null || return 1
  /usr/bin/python3 - "$work/window.png" "$tests" "$1" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from png_pixels import read_png
width, height, rows, channels = read_png(sys.argv[1])
wanted = 0 if sys.argv[3] == "red" else 1
count = 0
for row in rows[height // 4:height * 3 // 4]:
    for x in range(width * 6 // 10, width * 98 // 100):
        pixel = row[x * channels:x * channels + 3]
        count += pixel[wanted] > 150 and all(pixel[i] < 90 for i in range(3) if i != wanted)
sys.exit(0 if count > 2000 else 1)
PY
}

start_settings_window
wait_until backdrop_is red || fail "the stage does not show the light wallpaper"
desktop_look 1 announced
wait_until backdrop_is green || fail "the stage kept the light wallpaper after the desktop turned dark"
desktop_look 2 announced
wait_until backdrop_is red || fail "the stage kept the dark wallpaper after the desktop turned light"

kill -TERM "$pid"
wait_for_end
report
