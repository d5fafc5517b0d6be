#!/usr/bin/env bash
# The link dialog shows outside names as they are written: markup (a colour) in the name of a
# link that already holds the pasted address, as a page title saved as the name could carry, or
# in the pasted address itself, whose tooltip shows it whole, is shown as its characters, never
# drawn.
set -u
exe="$1"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/run_support.sh"
need_tools Xvfb openbox xdotool xwininfo dbus-daemon xclip
need_python_xlib
need_pyatspi
own_display link-note-plain-text
window_manager
own_session_bus
own_accessibility_bus
. "$tests/link_support.sh"
start_link_site

m="$work/menu"
mkdir -p "$m"
link="<font color='#00ff00'>GRUENGRUEN"
printf '[InternetShortcut]\r\nURL=%s/handbuch\r\n' "$site" >"$m/$link.url"
printf 'root = "%s"\nlanguage = "de"\nclose_delay_ms = 600000\nclose_on_focus_lost = false\n' "$m" >"$config"

dialog_window() { xdotool search --onlyvisible --name '^Link speichern$' 2>/dev/null | head -n1; }
pixels_near() {  # the window, the colour RRGGBB
  python3 "$tests/x11_grab.py" "$work/grab.png" "$1" 2>/dev/null || { echo 0; return; }
  python3 "$tests/png_pixels.py" "$work/grab.png" "near:$2" | tail -n1
}
dialog_pixels_near() { pixels_near "$(dialog_window)" "$1"; }
notes_link() { read_out | grep -qF "„$link“"; }

start_with_menu
offer_text "$site/handbuch"
focus_menu
xdotool key ctrl+v
wait_until prints dialog_window || { fail "Ctrl+V of the address opened no link dialog"; report; }
wait_until notes_link || fail "the link dialog does not note the link already there: $(read_out | grep -F GRUEN)"
# The note drawn: its orange is in the grab.
drawn() { [ "$(dialog_pixels_near ff9f0a)" -gt 20 ]; }
wait_until drawn || fail "the link dialog's note is not drawn"
green=$(dialog_pixels_near 00ff00)
[ "$green" -eq 0 ] || fail "the link dialog draws the link's name in the colour its markup asks for ($green green pixels)"

xdotool key Escape
wait_until prints_nothing dialog_window || fail "Escape left the link dialog open"

need_menu "after the link dialog"
address="$site/handbuch?q=<font size='7' color='#00ff00'>ADRESSE"
offer_text "$address"
focus_menu
xdotool key ctrl+v
wait_until prints dialog_window || { fail "Ctrl+V of the second address opened no link dialog"; report; }
wait_until read_out_has "text	Adresse	$address" || fail "the link dialog does not show the address: $(read_out | grep -F ADRESSE)"
read -r ax ay aw ah < <(box text Adresse)
[ -n "${ah:-}" ] || { fail "no address line"; report; }
xdotool mousemove $((ax + 20)) $((ay + ah / 2))
wait_until prints tooltip_window || { fail "resting on the address showed no tooltip"; report; }
tip=$(tooltip_window)
tip_drawn() { [ "$(pixels_near "$tip" 1c1c1e)" -gt 20 ]; }
wait_until tip_drawn || fail "the address's tooltip is not drawn"
green=$(pixels_near "$tip" 00ff00)
[ "$green" -eq 0 ] || fail "the address's tooltip draws the address in the colour its markup asks for ($green green pixels)"
xdotool key Escape

kill -TERM "$pid"
wait_for_end
report
