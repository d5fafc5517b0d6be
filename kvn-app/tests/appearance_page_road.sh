#!/usr/bin/env bash
# The settings window's Appearance and Colours pages with the real program, on a display,
# session bus, accessibility bus and compositor stand-in of the test's own: the menu style
# chosen by keys and by a click on its card, the rounded corners switched off by a click, a
# colour preset applied, a background picture chosen through a stub zenity and removed again,
# a colour typed into the colour picker.
# Each change is read back from config.toml (Python's tomllib) and from a picture of the open
# menu taken before and after it; the chosen picture also from the settings window's thumbnail.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool dbus-daemon
own_display appearance-page
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus
# A compositing manager: rounded corners are drawn only with one.
/usr/bin/python3 "$tests/compositor_stand_in.py" >"$work/compositor" 2>&1 &
started_pids+=("$!")
for _ in $(seq 1 200); do grep -q ready "$work/compositor" && break; sleep 0.05; done
grep -q ready "$work/compositor" || fail "the compositor stand-in did not start: $(cat "$work/compositor")"

# The picture's "dialog" chooses a 64 × 64 magenta picture, a colour nothing else has.
mkdir -p "$work/bin" "$HOME/Bilder"
/usr/bin/python3 - "$HOME/Bilder/Muster.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
rows = b"".join(b"\0" + b"\xff\x00\xff" * 64 for _ in range(64))
with open(sys.argv[1], "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 64, 64, 8, 2, 0, 0, 0))
              + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PY
cat >"$work/bin/zenity" <<ZEN
#!/bin/sh
printf '%s\n' "$HOME/Bilder/Muster.png"
ZEN
chmod +x "$work/bin/zenity"
export PATH="$work/bin:$PATH"
# No file-chooser portal answers on this bus: the dialog programs are tried.

sample_desktop
printf 'language = "de"\nclose_on_focus_lost = false\n' >"$config"

start_settings_window
# The centre of a control of the settings window, on the screen, as a screen reader finds it.
centre_of() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import sys, pyatspi
role, name = getattr(pyatspi, sys.argv[1]), sys.argv[2]
def find(node):
    try:
        if node.getRole() == role and node.name == name and node.getState().contains(pyatspi.STATE_SHOWING):
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i))
            if found is not None:
                return found
    except Exception:
        pass
    return None
desktop = pyatspi.Registry.getDesktop(0)
for i in range(desktop.childCount):
    app = desktop.getChildAtIndex(i)
    if app is not None and app.name == "Korvelin":
        node = find(app)
        if node is not None:
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            print(box.x + box.width // 2, box.y + box.height // 2)
            sys.exit(0)
sys.exit(1)
PY
}
click_on() {
  local at
  for _ in $(seq 1 100); do at=$(centre_of "$1" "$2") && break; sleep 0.2; done
  [ -n "${at:-}" ] || { fail "no '$2' to click"; return 1; }
  xdotool mousemove $at click 1
}
# A picture of the open menu; the menu is shown again when it went (a changed look rebuilds
# it). Tried again while the window is being replaced under the grab.
menu_picture() {
  local found
  for _ in $(seq 1 40); do
    found=$(menu_window)
    if [ -z "$found" ]; then
      second_start
      sleep 0.3
      continue
    fi
    sleep 0.5
    [ "$(menu_window)" = "$found" ] || continue
    if /usr/bin/python3 "$tests/x11_grab.py" "$work/$1.png" "$found" 2>/dev/null; then
      win=$found
      return 0
    fi
    sleep 0.3
  done
  fail "no picture $1 of the menu"
  return 1
}
differs() { ! cmp -s "$work/$1.png" "$work/$2.png"; }
# The colour of a picture's top-left corner pixel as "rrggbb": black where the rounded corner
# lets the desktop through, the menu's own colour on a square corner.
corner() { /usr/bin/python3 "$tests/png_pixels.py" "$work/$1.png" 1,1 | sed -n 2p; }
bright() { [ $((16#${1:0:2} + 16#${1:2:2} + 16#${1:4:2})) -gt 600 ]; }
# Magenta pixels of a picture: the chosen background picture.
magenta() { /usr/bin/python3 "$tests/png_pixels.py" "$work/$1.png" magenta | sed -n 2p; }
# The fill colour of a picture of the menu: its most frequent colour below the heading.
fill() { /usr/bin/python3 "$tests/png_pixels.py" "$work/$1.png" common:60 | sed -n 2p; }
# How many pixels of a picture lie near the colour rrggbb.
near() { /usr/bin/python3 "$tests/png_pixels.py" "$work/$1.png" "near:$2" | sed -n 2p; }
grab_window() { /usr/bin/python3 "$tests/x11_grab.py" "$work/window.png" "$sw"; }

menu_picture cards
focus_settings
# The page list has the focus: two steps down lead to the Appearance page.
xdotool key Down Down
for _ in $(seq 1 100); do centre_of ROLE_RADIO_BUTTON Karten >/dev/null && break; sleep 0.2; done

# By keys: Tab to the style cards, one step to the right chooses Glass.
xdotool key Tab Right
wait_until config_setting_is menu_style glass || fail "menu_style after the arrow key: $(config_setting menu_style)"
menu_picture glass
differs cards glass || fail "the menu looks the same in the Glass style"

# By the pointer: the Retro card.
focus_settings
click_on ROLE_RADIO_BUTTON Retro
wait_until config_setting_is menu_style retro || fail "menu_style after the click on Retro: $(config_setting menu_style)"
menu_picture retro
differs glass retro || fail "the menu looks the same in the Retro style"

# Back to Cards by keys, then the corners square by a click on their switch.
focus_settings
click_on ROLE_RADIO_BUTTON Karten
wait_until config_setting_is menu_style cards || fail "menu_style after the click on Karten: $(config_setting menu_style)"
menu_picture round
bright "$(corner round)" && fail "the rounded menu has a square corner ($(corner round))"
focus_settings
click_on ROLE_CHECK_BOX "Runde Ecken"
wait_until config_setting_is rounded_corners false || fail "rounded_corners after the click: $(config_setting rounded_corners)"
square_seen() { menu_picture square >/dev/null && bright "$(corner square)"; }
wait_until square_seen || fail "the menu's corner is not square after the switch ($(corner square))"

# The background picture: chosen through the dialog, copied beside config.toml, read off the UI
# thread and shown as the row's thumbnail and behind the open menu's level, through its fill
# colour; removed again with its copy.
plain_fill=$(fill square)
focus_settings
click_on ROLE_PUSH_BUTTON "Bild wählen …"
wait_until config_setting_is background_image hintergrund.png || fail "background_image after the choice: $(config_setting background_image)"
[ -f "$XDG_CONFIG_HOME/korvelin/hintergrund.png" ] || fail "the picture was not copied into the configuration folder"
thumbnail_seen() { grab_window && [ "$(magenta window)" -ge 500 ]; }
wait_until thumbnail_seen || fail "the settings window shows no thumbnail ($(magenta window) magenta pixels)"
veiled_fill=$(veiled_colour ff00ff "$plain_fill")
menu_pictured() { menu_picture pictured >/dev/null && colours_close "$(fill pictured)" "$veiled_fill"; }
wait_until menu_pictured || fail "the menu's fill is $(fill pictured) with the picture, not $veiled_fill"
# The stage's sample menu shows it under the same veil.
stage_pictured() { grab_window && [ "$(near window "$veiled_fill")" -ge 2000 ]; }
wait_until stage_pictured || fail "the stage shows no picture ($(near window "$veiled_fill") veiled pixels)"
focus_settings
click_on ROLE_PUSH_BUTTON Entfernen
wait_until config_setting_is background_image - || fail "background_image after the removal: $(config_setting background_image)"
wait_until sh -c "[ ! -e '$XDG_CONFIG_HOME/korvelin/hintergrund.png' ]" || fail "the copied picture stayed"
thumbnail_gone() { grab_window && [ "$(magenta window)" -lt 20 ]; }
wait_until thumbnail_gone || fail "the thumbnail stayed"
menu_unpictured() { menu_picture unpictured >/dev/null && [ "$(fill unpictured)" = "$plain_fill" ]; }
wait_until menu_unpictured || fail "the menu's fill is $(fill unpictured) after the removal, not $plain_fill"
stage_unpictured() { grab_window && [ "$(near window "$veiled_fill")" -lt 200 ]; }
wait_until stage_unpictured || fail "the stage keeps the picture ($(near window "$veiled_fill") veiled pixels)"

# The Colours page: the "Wald" preset by a click on its tile, then "Ozean" by a key.
focus_settings
click_on ROLE_PAGE_TAB Farben
click_on ROLE_RADIO_BUTTON Wald
wait_until config_setting_is accent_color green || fail "accent_color after the Wald preset: $(config_setting accent_color)"
wait_until config_setting_is color_background "#eef5ec" || fail "color_background after the Wald preset: $(config_setting color_background)"
menu_picture forest
differs square forest || fail "the menu looks the same in the Wald colours"
focus_settings
xdotool key Right
wait_until config_setting_is color_background "#eaf3fb" || fail "color_background after the arrow key: $(config_setting color_background)"
menu_picture ocean
differs forest ocean || fail "the menu looks the same in the Ozean colours"

# The colour picker: the background part's entry opens it; a code typed into its field and
# taken with Return is the menu's background, in config.toml and in the open menu's pixels.
focus_settings
click_on ROLE_PUSH_BUTTON Hintergrund
wait_until centre_of ROLE_PUSH_BUTTON Fertig >/dev/null || fail "the colour entry opened no picker"
click_on ROLE_TEXT Farbcode
xdotool key ctrl+a
xdotool type --delay 50 '#12c4a0'
xdotool key Return
wait_until config_setting_is color_background "#12c4a0" || fail "color_background after the picker: $(config_setting color_background)"
menu_picked() { menu_picture picked >/dev/null && colours_close "$(fill picked)" 12c4a0; }
wait_until menu_picked || fail "the menu's fill is $(fill picked) after the picker, not 12c4a0"
focus_settings
click_on ROLE_PUSH_BUTTON Fertig
picker_gone() { ! centre_of ROLE_PUSH_BUTTON Fertig >/dev/null; }
wait_until picker_gone || fail "Fertig did not close the picker"

[ -n "${KVN_PICTURE_DIR:-}" ] && cp "$work"/*.png "$KVN_PICTURE_DIR/"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
report
