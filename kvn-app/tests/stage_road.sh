#!/usr/bin/env bash
# The settings window's stage with the real program, on a display, session bus and
# accessibility bus of the test's own: a setting changed on a page changes the sample menu
# beside it (a picture of the stage before and after), and on the Colours page a part of the
# sample, pointed at, is named in the help line and opens the colour picker when clicked.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon
own_display stage-road
window_manager --config-file /dev/null
own_session_bus
own_accessibility_bus

sample_desktop Projekte
printf 'language = "de"\nclose_on_focus_lost = false\nmenu_style = "cards"\nappearance = "light"\n' >"$config"

start_settings_window
# What a screen reader reads of the program, one element a line.
readable() { /usr/bin/python3 "$tests/atspi_texts.py" Korvelin 2>/dev/null; }
reads() { readable | grep -q -- "$1"; }

# The window's place and size; the stage is its trailing 45 %, the sample 12 px below its top.
geometry() {
  xwininfo -id "$sw" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}
read -r win_x win_y win_w win_h <<<"$(geometry)"
stage_w=$(/usr/bin/python3 -c "print(round(0.45 * $win_w))")
stage_x=$((win_w - stage_w))
# A picture of the sample area of the stage above its taskbar, whose clock moves on.
stage_picture() {
  /usr/bin/python3 "$tests/x11_grab.py" "$work/$1.full.png" "$sw" 2>/dev/null || return 1
  /usr/bin/python3 "$tests/png_region.py" "$work/$1.full.png" "$stage_x" 12 "$((stage_w - 16))" "$((win_h - 12 - 56 - 60))" >"$work/$1.stage"
}
differs() { ! cmp -s "$work/$1.stage" "$work/$2.stage"; }

focus_settings
# The page list has the focus: two steps down lead to the Appearance page, with its stage.
xdotool key Down Down
wait_until reads "Karten" || fail "the Appearance page did not show"
# The stage at rest: two pictures alike (the wallpaper and the folder may still arrive).
settled=""
stage_picture cards || fail "no picture of the stage"
for _ in $(seq 1 50); do
  sleep 0.2
  stage_picture cards_again || continue
  if ! differs cards cards_again; then settled=1; break; fi
  mv "$work/cards_again.stage" "$work/cards.stage"
done
[ -n "$settled" ] || fail "the stage does not come to rest while nothing is changed"

# By keys: Tab to the style cards, one step to the right chooses Glass.
xdotool key Tab Right
wait_until config_setting_is menu_style glass || fail "menu_style after the arrow key: $(config_setting menu_style)"
stage_picture glass || fail "no picture of the stage"
differs cards glass || fail "the sample menu looks the same in the Glass style"

# The Colours page, as a screen reader chooses it: the sample's parts are colour targets.
focus_settings
wait_until /usr/bin/python3 "$tests/atspi_press.py" Korvelin "page tab" Farben || fail "no Colours page to choose"
wait_until reads "Akzentfarbe" || fail "the Colours page did not show"
# The first level's header: 6 px inside the level (its edges and header text have targets of
# their own), half a header high below its top. The level stands 12 px from the sample's
# leading or trailing edge, as the menu opens.
named=""
for left in 18 $((stage_w - 16 - 12 - 7)); do
  xdotool mousemove $((win_x + stage_x + left)) $((win_y + 12 + 36 + 15))
  for _ in $(seq 1 20); do
    named=$(readable | grep -o '[^	]*: klicken, um die Farbe zu ändern' | head -n1)
    [ -n "$named" ] && break 2
    sleep 0.1
  done
done
[ -n "$named" ] || fail "no colour part of the sample is named in the help line"
part=${named%%: klicken*}
[ "$part" = "Kopfzeile" ] || fail "the header is named '$part'"
# The page's own entry names the part once; the picker adds its title.
named_before=$(readable | grep -c "	Kopfzeile	")
reads "Farbcode" && fail "a colour picker is open before the click"
xdotool click 1
wait_until reads "Farbcode" || fail "the colour picker did not open for the clicked part"
named_after=$(readable | grep -c "	Kopfzeile	")
[ "$named_after" -gt "$named_before" ] || fail "the colour picker is not the header's: $(readable | grep -B3 -A3 Farbcode | head)"
report
